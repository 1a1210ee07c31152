#include "app/system_page.h"

#include "app/page_controls.h"
#include "app/twips.h"
#include "protocol/bytes.h"
#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "serial/baud_change_job.h"
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velno {

namespace {

constexpr int kButtonLeft = 240;
constexpr int kButtonWidth = 1815;
constexpr int kButtonHeight = 375;
constexpr int kFieldWidth = 495;
constexpr int kFieldHeight = 270;

QString rateCaption(int index) {
    return QString::number(module::kBaudRates[static_cast<size_t>(index)]);
}

QString rateSettings(int index) {
    return rateCaption(index) + QStringLiteral(",N,8,1");
}

QPushButton* button(QWidget* page, const char* name, const char* caption, int top) {
    return addButton(page, name, QString::fromLatin1(caption), kButtonLeft, top, kButtonWidth,
                     kButtonHeight);
}

QLineEdit* field(QWidget* page, const char* name, const char* text, int left, int top) {
    return addField(page, name, QString::fromLatin1(text), left, top, kFieldWidth, kFieldHeight);
}

static_assert(module::kBaudRates.size() == SystemPage::kRateCount);

} // namespace

SystemPage::SystemPage(LineOwner& line, QWidget* parent) : PageBase(line, parent) {
    setObjectName(QStringLiteral("fraSystem"));

    // Layer commands: one row each, the button at the left, its fields and hint to the right.
    addLabel(this, "Label25", QStringLiteral("Layer1"), 2280, 300);
    addLabel(this, "Label26", QStringLiteral("Layer2"), 3000, 300);
    addLabel(this, "Label27", QStringLiteral("Layer3"), 3720, 300);
    QPushButton* layers = button(this, "Command10", "Layer ON/OFF", 480);
    QLineEdit* layer1 = field(this, "Text11", "1", 2280, 540);
    QLineEdit* layer2 = field(this, "Text12", "1", 3000, 540);
    QLineEdit* layer3 = field(this, "Text13", "0", 3720, 540);
    addLabel(this, "Label28", QStringLiteral("0: OFF,  1: ON,  2: Fast Flash, 3: Flash"), 4440,
             540);

    QPushButton* graphicLayer = button(this, "Command11", "Graphic Layer", 1200);
    QLineEdit* layer = field(this, "Text14", "2", 2280, 1260);
    addLabel(this, "Label29", QStringLiteral("Default : Layer 2 is Graphic layer"), 3000, 1260);

    QPushButton* overlay = button(this, "Command13", "Overlay", 1800);
    QLineEdit* overlayMode = field(this, "Text15", "0", 2280, 1860);
    addLabel(this, "Label30", QStringLiteral("Layer1 with Layer2"), 3000, 1860);

    QPushButton* writeMode = button(this, "Command36", "Write Mode", 2400);
    QLineEdit* writeModeValue = field(this, "Text68", "1", 2280, 2460);
    addLabel(this, "Label49", QStringLiteral("0=FAST, 1=Slow"), 3000, 2460);

    // The PC side's rate: the left column holds options 0 to 4, the right one 5 to 9.
    auto* frame = new QGroupBox(QStringLiteral("RS232 BaudRate (COM1)"), this);
    frame->setObjectName(QStringLiteral("Frame5"));
    placeTwips(frame, 480, 4200, 3615, 2655);
    rates_ = new QButtonGroup(this);
    rates_->setExclusive(true);
    for (int i = 0; i < kRateCount; ++i) {
        auto* option = new QRadioButton(rateCaption(i), frame);
        option->setObjectName(QStringLiteral("optBaud%1").arg(i));
        placeTwips(option, i < 5 ? 360 : 1920, 360 + 420 * (i % 5), 1335, 375);
        option->setEnabled(module::baudOptionSelectable(i));
        rates_->addButton(option, i);
        // An option the operator checks by mouse, keyboard or an assistive tool's toggle
        // (which does not click); the option the page checks again itself is not a choice.
        connect(option, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked && !restoringRate_)
                chooseRate(i);
        });
        rateOptions_[static_cast<size_t>(i)] = option;
    }
    showLineRate();
    connect(&link(), &SerialLink::lineSettingsChanged, this, &SystemPage::showLineRate);

    QPushButton* bufferFree =
        addButton(this, "Command48", QStringLiteral("Read Buffer Free"), 4680, 4200, 2415, 495);
    freeBuffer_ = addLabel(this, "Label56", QStringLiteral("0"), 7560, 4320, 1215, 375);
    freeBuffer_->setFrameShape(QFrame::StyledPanel);

    const auto on = [this](QPushButton* b, CommandId id, std::vector<QLineEdit*> fields) {
        bindCommand(b, id, fields);
        connect(b, &QPushButton::clicked, this, [this, id, fields] { sendFromFields(id, fields); });
    };
    on(layers, CommandId::LayerMode, {layer1, layer2, layer3});
    on(graphicLayer, CommandId::GraphicLayer, {layer});
    on(overlay, CommandId::Overlay, {overlayMode});
    on(writeMode, CommandId::WriteMode, {writeModeValue});
    bindCommand(bufferFree, CommandId::ReadBufferFree);
    connect(bufferFree, &QPushButton::clicked, this, &SystemPage::readBufferFree);
}

void SystemPage::readBufferFree() {
    // Whatever arrived before the query, such as a late identification, is not its answer.
    auto* job = QueryJob::readBufferFree();
    connect(job, &LineJob::finished, this, [this, job](JobEnd end, const QString& message) {
        if (end == JobEnd::Refused || end == JobEnd::Shutdown)
            return; // the reason is on the status line already
        if (const auto free = job->freeBytes()) {
            // One blank where a sign would stand.
            freeBuffer_->setText(QStringLiteral(" %1").arg(*free));
            emit statusMessage(tr("Read Buffer Free: %1 bytes free (%2)")
                                   .arg(*free)
                                   .arg(QString::fromStdString(toHex(job->answer()))));
            return;
        }
        // The last value stays: an old answer in ReplyData is not this one.
        emit statusMessage(message);
    });
    line().start(job);
}

int SystemPage::selectedRate() const {
    const QString settings = link().lineSettingsText();
    for (int i = 0; i < kRateCount; ++i)
        if (rateSettings(i) == settings)
            return i;
    return -1;
}

void SystemPage::showLineRate() {
    const int shown = selectedRate();
    restoringRate_ = true;
    if (shown >= 0) {
        rateOptions_[static_cast<size_t>(shown)]->setChecked(true);
    } else if (QAbstractButton* checked = rates_->checkedButton()) {
        // An exclusive group keeps one option checked; for a moment it need not.
        rates_->setExclusive(false);
        checked->setChecked(false);
        rates_->setExclusive(true);
    }
    restoringRate_ = false;
}

void SystemPage::chooseRate(int index) {
    // The option shows the rate in force until the change is done, and the line's own change
    // moves it then.
    const bool inForce = index == selectedRate();
    showLineRate();
    if (inForce)
        return;
    if (!link().isOpen()) {
        emit statusMessage(tr("RS232 BaudRate: not changed, the port is not open"));
        return;
    }
    auto* job = new BaudChangeJob(index, rateSettings(index));
    connect(job, &LineJob::finished, this, [this](JobEnd end, const QString& message) {
        showLineRate();
        if (end != JobEnd::Refused && end != JobEnd::Shutdown)
            emit statusMessage(message);
    });
    line().start(job);
}

} // namespace velno
