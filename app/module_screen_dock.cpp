#include "app/module_screen_dock.h"

#include "app/twips.h"
#include "app/window_placement.h"
#include "serial/serial_link.h"
#include "sim/module_screen_window.h"

#include <QActionGroup>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace velno {

namespace {

// The designed panel with its menu and status lines, at this DPI.
QSize designedPanel(const QWidget* widget) {
    constexpr int kPanelWidthTwips = 13140;
    constexpr int kPanelHeightTwips = 9300;
    // Pixels, added after the conversion, so this part does not grow with the DPI: at 96 DPI the
    // height is 9300 / 15 + 44 = 664.
    constexpr int kMenuAndStatus = 44;
    return {twipsToPixels(kPanelWidthTwips, widget->logicalDpiX()),
            twipsToPixels(kPanelHeightTwips, widget->logicalDpiY()) + kMenuAndStatus};
}

} // namespace

ModuleScreenDock::ModuleScreenDock(const sim::ModuleModel& model, QWidget* parent)
    : QDockWidget(tr("Module screen"), parent) {
    setObjectName(QStringLiteral("moduleScreen"));
    // The picture keeps its size in the middle of whatever room the dock is given.
    auto* body = new QWidget(this);
    auto* layout = new QGridLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new sim::ModuleScreenWindow(model, body);
    view_->layout()->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(view_, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    setWidget(body);
    // No taller than the picture and its lines: the room below is the monitor's.
    body->setMaximumHeight(view_->sizeHint().height());
    view_->installEventFilter(this);
    // Over the top of the picture, which stays as the module last drew it.
    notConnected_ = new QLabel(view_);
    notConnected_->setObjectName(QStringLiteral("moduleScreenNotConnected"));
    notConnected_->setAlignment(Qt::AlignCenter);
    notConnected_->setWordWrap(true);
    notConnected_->setAutoFillBackground(true);
    notConnected_->setStyleSheet(
        QStringLiteral("background-color: #fff3c0; color: #5a4500; padding: 2px;"));
    notConnected_->hide();

    sizeMenu_ = new QMenu(tr("Module screen size"), this);
    sizeMenu_->setObjectName(QStringLiteral("moduleScreenSize"));
    sizes_ = new QActionGroup(this);
    const auto add = [this](const QString& text, int choice) {
        QAction* action = sizeMenu_->addAction(text);
        action->setCheckable(true);
        action->setData(choice);
        sizes_->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] { setScaleChoice(choice); });
    };
    add(tr("Fit the screen"), kFitScreen);
    for (int scale = 1; scale <= DockRoom::kLargestScale; ++scale)
        add(tr("%1×").arg(scale), scale);
    // The screen may have changed since the menu was last shown.
    connect(sizeMenu_, &QMenu::aboutToShow, this, &ModuleScreenDock::fitScale);
    setScaleChoice(kFitScreen);
}

bool ModuleScreenDock::eventFilter(QObject* watched, QEvent* event) {
    // The view sizes itself to the picture and its status lines.
    if (watched == view_ && event->type() == QEvent::Resize) {
        widget()->setMaximumHeight(view_->height());
        notConnected_->setGeometry(0, 0, view_->width(),
                                   notConnected_->heightForWidth(view_->width()));
    }
    return QDockWidget::eventFilter(watched, event);
}

void ModuleScreenDock::setScaleChoice(int choice) {
    // Out-of-range values are pulled to the nearest end: -2 becomes 0, which is kFitScreen.
    choice_ = std::clamp(choice, kFitScreen, int(DockRoom::kLargestScale));
    // setChecked() does not emit triggered, so ticking the entries here cannot call this method
    // again.
    for (QAction* action : sizes_->actions())
        action->setChecked(action->data().toInt() == choice_);
    fitScale();
}

void ModuleScreenDock::followLink(const SerialLink& link, const QString& modulePort) {
    connect(&link, &SerialLink::statusChanged, this,
            [this, &link, modulePort] { showLineInUse(link, modulePort); });
    showLineInUse(link, modulePort);
}

void ModuleScreenDock::showLineInUse(const SerialLink& link, const QString& modulePort) {
    const bool inUse = link.isOpen() && link.portName() == modulePort;
    if (inUse) {
        notConnected_->clear();
        notConnected_->hide();
        return;
    }
    const QString port = QDir::toNativeSeparators(link.portName());
    notConnected_->setText(link.listensOnly()
                               ? tr("listening to %1: what the tapped line drew").arg(port)
                           : link.isOpen() ? tr("not connected: the panel uses %1").arg(port)
                                           : tr("not connected: the panel has no port open"));
    notConnected_->setGeometry(0, 0, view_->width(), notConnected_->heightForWidth(view_->width()));
    notConnected_->show();
    notConnected_->raise();
}

QString ModuleScreenDock::notConnectedText() const {
    return notConnected_->text();
}

int ModuleScreenDock::scale() const {
    return view_->scale();
}

void ModuleScreenDock::fitScale() {
    const QScreen* here = screen() ? screen() : QGuiApplication::primaryScreen();
    const int fitting =
        here ? fittingModuleScale(here->availableGeometry(), designedPanel(this)) : 1;
    // A size that would push the window past the screen's edge is not offered; one chosen on a
    // larger screen (or remembered from one) is shown as large as this screen allows.
    for (QAction* action : sizes_->actions())
        action->setEnabled(action->data().toInt() <= fitting);
    const int wanted = choice_ == kFitScreen ? fitting : std::min(choice_, fitting);
    if (wanted == view_->scale())
        return;
    view_->setScale(wanted);
    emit scaleChanged(wanted);
}

} // namespace velno
