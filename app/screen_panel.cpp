#include "app/screen_panel.h"

#include "app/command_help.h"
#include "app/page_controls.h"
#include "app/twips.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace velno {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    placeTwips(l, left, top);
    return l;
}

} // namespace

ScreenPanel::ScreenPanel(LineOwner& line, QWidget* parent) : PageBase(line, parent) {
    setObjectName(QStringLiteral("Frame1"));
    setFrameShape(QFrame::StyledPanel);

    clearButton_ = new QPushButton(QStringLiteral("Clear Screen"), this);
    clearButton_->setObjectName(QStringLiteral("Command3"));
    placeTwips(clearButton_, 240, 360, 1215, 735);

    label(this, "Label8", QStringLiteral("Page"), 240, 1200);
    pageField_ = new QLineEdit(QStringLiteral("0"), this);
    pageField_->setObjectName(QStringLiteral("Text3"));
    styleNumberField(pageField_);
    placeTwips(pageField_, 960, 1200, 375, 270);
    bindCommand(clearButton_, CommandId::ClearScreen, {pageField_});
    label(this, "Label17", QStringLiteral("(0:All clear)"), 240, 1560);

    contrast_ = new QSlider(Qt::Horizontal, this);
    contrast_->setObjectName(QStringLiteral("Slider1"));
    contrast_->setAccessibleName(QStringLiteral("Contrast"));
    contrast_->setRange(module::kContrastMin, module::kContrastMax);
    contrast_->setValue(module::kContrastStart);
    contrast_->setSingleStep(1);
    contrast_->setPageStep(1);
    contrast_->setTickPosition(QSlider::NoTicks);
    placeTwips(contrast_, 240, 2760, 1215, 375);
    // The level goes out when the mouse button is released on the slider, and only then.
    contrast_->installEventFilter(this);
    setCommandToolTip(contrast_, CommandId::Contrast);
    label(this, "Label9", QStringLiteral("Contrast"), 240, 3240);
    // The level the slider stands at, as it moves.
    QLabel* level =
        label(this, "lblContrastValue", QString::number(contrast_->value()), 1080, 3240);
    level->setMinimumWidth(level->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    level->resize(level->minimumWidth(), level->height());
    connect(contrast_, &QSlider::valueChanged, level,
            [level](int value) { level->setText(QString::number(value)); });

    backlight_ = new QCheckBox(QStringLiteral("Backlight"), this);
    backlight_->setObjectName(QStringLiteral("Check1"));
    placeTwips(backlight_, 240, 3960, 1095, 375);
    // The designed width clips the caption in wider fonts; the box grows to fit it, within the
    // panel.
    backlight_->resize(std::min(std::max(backlight_->width(), backlight_->sizeHint().width()),
                                twipsToPixels(1695 - 240 - 60, logicalDpiX())),
                       backlight_->height());

    setCommandToolTip(backlight_, CommandId::Backlight);

    // In reach from every page, between the screen's commands and its settings.
    stopButton_ = new QPushButton(tr("Stop"), this);
    stopButton_->setObjectName(QStringLiteral("cmdStopJob"));
    stopButton_->setToolTip(tr("Stop the demonstration, script or download that runs (Esc)"));
    placeTwips(stopButton_, 240, 2040, 1215, 495);
    stopButton_->setEnabled(false);

    exitButton_ = new QPushButton(QStringLiteral("Exit"), this);
    exitButton_->setObjectName(QStringLiteral("Command2"));
    placeTwips(exitButton_, 240, 4800, 1215, 495);

    connect(clearButton_, &QPushButton::clicked, this, &ScreenPanel::clearScreen);
    // Every change the operator makes, by mouse, keyboard or an assistive tool's toggle (which
    // does not click), sends the new state.
    connect(backlight_, &QCheckBox::toggled, this, &ScreenPanel::sendBacklight);
    connect(exitButton_, &QPushButton::clicked, this, &ScreenPanel::exitRequested);
    // Exit ends whatever runs on the line; it never waits for it.
    keepEnabledWhileBusy(exitButton_);
    keepEnabledWhileBusy(stopButton_);
}

bool ScreenPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == contrast_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press has already moved the slider; the release sends the level it shows.
        sendContrast();
    }
    return QFrame::eventFilter(watched, event);
}

void ScreenPanel::clearScreen() {
    if (const auto packet = packetFromFields(CommandId::ClearScreen, {pageField_}))
        send(*packet);
}

void ScreenPanel::sendBacklight(bool on) {
    send(cmd::backlight(on));
}

void ScreenPanel::sendContrast() {
    send(cmd::contrast(contrast_->value()));
}

} // namespace velno
