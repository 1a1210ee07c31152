/*
 * Lists the serial ports in a menu and turns the operator's choices into calls on the shared line
 * owner or into signals. Each opening of the menu discards the old actions and builds new ones,
 * then sets which of them are enabled from the link's state and whether the line is busy. Port
 * entries, a typed path and Reconnect all pass through switchTo(), while the two measuring entries
 * start jobs whose result text returns through message(). Listening is only requested by signal,
 * so the receiver has to act on it.
 */
#include "app/port_menu.h"

#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/rate_search_job.h"
#include "serial/serial_link.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QSerialPortInfo>

namespace velno {

// The menu keeps a reference to `line`, which must outlive it. The closing rebuild() makes the
// named actions exist before the menu is first opened.
PortMenu::PortMenu(LineOwner& line, QWidget* parent) : QMenu(tr("&Port"), parent), line_(line) {
    setObjectName(QStringLiteral("portMenu"));
    connect(this, &QMenu::aboutToShow, this, &PortMenu::rebuild);
    connect(&line_, &LineOwner::busyChanged, this, &PortMenu::updateEnabled);
    connect(&line_.link(), &SerialLink::statusChanged, this, &PortMenu::updateEnabled);
    rebuild();
}

void PortMenu::setVirtualModulePort(const QString& port) {
    virtualPort_ = port;
    rebuild();
}

void PortMenu::updateEnabled() {
    const SerialLink& link = line_.link();
    if (reconnect_)
        reconnect_->setEnabled(!link.isOpen() && !link.portName().isEmpty());
    // Both jobs send GetID, so a link that only listens cannot run them.
    if (measure_)
        measure_->setEnabled(link.isOpen() && !line_.busy() && !link.listensOnly());
    if (findRate_)
        findRate_->setEnabled(link.isOpen() && !line_.busy() && !link.listensOnly());
    if (stopListening_)
        stopListening_->setEnabled(link.listensOnly());
}

void PortMenu::rebuild() {
    const SerialLink& link = line_.link();
    // clear() deletes the actions this menu owns, so the four kept pointers must be assigned again
    // below before updateEnabled() next runs.
    clear();
    auto* group = new QActionGroup(this);
    bool openListed = false;
    // One entry a port; the open one checked.
    const auto entry = [&](const QString& text, const QString& location, const QString& name) {
        QAction* action = addAction(text);
        action->setCheckable(true);
        // The link's name may be the full location or the short name, depending on how it was
        // opened: "ttyUSB0" typed by hand still checks the entry for /dev/ttyUSB0.
        const bool open = link.isOpen() && (location == link.portName() || name == link.portName());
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
    if (link.isOpen() && !openListed)
        entry(link.portName(), link.portName(), link.portName());
    // A disabled line stands in only when no entry was added above.
    if (ports.isEmpty() && virtualPort_.isEmpty() && !link.isOpen())
        addAction(tr("No serial ports found"))->setEnabled(false);
    addAction(tr("Other port…"), this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(
            parentWidget(), tr("Open port"), tr("Port name or path (e.g. /dev/ttyUSB0, COM3):"),
            QLineEdit::Normal, line_.link().portName(), &ok);
        if (ok && !name.trimmed().isEmpty())
            switchTo(name.trimmed());
    });
    addAction(tr("Listen only…"), this, [this] {
        bool ok = false;
        const QString name = QInputDialog::getText(
            parentWidget(), tr("Listen only"),
            tr("Port to listen to, without ever writing to it (e.g. /dev/ttyUSB1, COM4):"),
            QLineEdit::Normal, line_.link().portName(), &ok);
        if (ok && !name.trimmed().isEmpty())
            emit listenRequested(name.trimmed());
    })->setObjectName(QStringLiteral("actListenOnly"));
    stopListening_ = addAction(tr("Stop listening"), this, &PortMenu::stopListeningRequested);
    stopListening_->setObjectName(QStringLiteral("actStopListening"));
    addSeparator();
    // The name is read at the click, not when the menu is built.
    reconnect_ = addAction(tr("Reconnect"), this, [this] { switchTo(line_.link().portName()); });
    reconnect_->setObjectName(QStringLiteral("actReconnect"));
    measure_ = addAction(tr("Measure round trip"), this, [this] { measureRoundTrip(); });
    measure_->setObjectName(QStringLiteral("actMeasureRoundTrip"));
    findRate_ = addAction(tr("Find the module's rate"), this, [this] { findRate(); });
    findRate_->setObjectName(QStringLiteral("actFindRate"));
    // New actions start enabled, so their state has to be set after every rebuild.
    updateEnabled();
}

// The link's status text goes out after success and failure alike; the return value tells them
// apart.
bool PortMenu::switchTo(const QString& name) {
    const bool ok = line_.reopen(name);
    emit message(line_.link().statusText());
    return ok;
}

bool PortMenu::measureRoundTrip() {
    auto* job = QueryJob::roundTrip();
    // Connected before start(), so an end reported during the start is not missed. A refusal shows
    // only in the return value, and a shutdown gives no message.
    connect(job, &LineJob::finished, this, [this](JobEnd end, const QString& text) {
        if (end != JobEnd::Refused && end != JobEnd::Shutdown)
            emit message(text);
    });
    return line_.start(job).running();
}

bool PortMenu::findRate() {
    auto* job = new RateSearchJob;
    connect(job, &LineJob::finished, this, [this](JobEnd end, const QString& text) {
        if (end != JobEnd::Refused && end != JobEnd::Shutdown)
            emit message(text);
    });
    return line_.start(job).running();
}

} // namespace velno
