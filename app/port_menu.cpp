#include "app/port_menu.h"

#include "protocol/command_encoder.h"
#include "protocol/module_interface.h"
#include "serial/reply_wait.h"
#include "serial/serial_link.h"

#include <QActionGroup>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QSerialPortInfo>

namespace velno {

PortMenu::PortMenu(SerialLink& link, ReplyWait& replies, QWidget* parent)
    : QMenu(tr("&Port"), parent), link_(link), replies_(replies) {
    setObjectName(QStringLiteral("portMenu"));
    connect(this, &QMenu::aboutToShow, this, &PortMenu::rebuild);
    rebuild();
}

void PortMenu::setVirtualModulePort(const QString& port) {
    virtualPort_ = port;
    rebuild();
}

void PortMenu::rebuild() {
    clear();
    auto* group = new QActionGroup(this);
    bool openListed = false;
    // One entry a port; the open one checked.
    const auto entry = [&](const QString& text, const QString& location, const QString& name) {
        QAction* action = addAction(text);
        action->setCheckable(true);
        const bool open =
            link_.isOpen() && (location == link_.portName() || name == link_.portName());
        action->setChecked(open);
        openListed = openListed || open;
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, location] { switchTo(location); });
    };
    if (!virtualPort_.isEmpty())
        entry(tr("Virtual module (%1)").arg(virtualPort_), virtualPort_, virtualPort_);
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        QString text = info.systemLocation();
        if (!info.description().isEmpty() || info.hasVendorIdentifier())
            text += QStringLiteral("  (%1)").arg(info.description().isEmpty() ? info.manufacturer()
                                                                              : info.description());
        entry(text, info.systemLocation(), info.portName());
    }
    // A port typed by hand, or one the machine does not list (a pseudo-terminal), while open.
    if (link_.isOpen() && !openListed)
        entry(link_.portName(), link_.portName(), link_.portName());
    if (ports.isEmpty() && virtualPort_.isEmpty() && !link_.isOpen())
        addAction(tr("No serial ports found"))->setEnabled(false);
    addAction(tr("Other port…"), this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(
            parentWidget(), tr("Open port"), tr("Port name or path (e.g. /dev/ttyUSB0, COM3):"),
            QLineEdit::Normal, link_.portName(), &ok);
        if (ok && !name.trimmed().isEmpty())
            switchTo(name.trimmed());
    });
    addSeparator();
    QAction* reconnect = addAction(tr("Reconnect"), this, [this] { switchTo(link_.portName()); });
    reconnect->setEnabled(!link_.isOpen() && !link_.portName().isEmpty());
    QAction* measure = addAction(tr("Measure round trip"), this, [this] {
        const double ms = measureRoundTripMs();
        emit message(ms < 0 ? tr("Round trip: the module did not answer GetID")
                            : tr("Round trip (GetID and its answer): %1 ms").arg(ms, 0, 'f', 2));
    });
    measure->setEnabled(link_.isOpen());
}

bool PortMenu::switchTo(const QString& name) {
    const QString settings = link_.lineSettingsText();
    const bool ok = link_.open(name, settings);
    emit message(link_.statusText());
    return ok;
}

double PortMenu::measureRoundTripMs() {
    if (!link_.isOpen())
        return -1;
    link_.discardPendingInput();
    QElapsedTimer timer;
    timer.start();
    if (!link_.write(cmd::getId()))
        return -1;
    if (replies_.WaitForReply(module::kIdReplyLength) != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace velno
