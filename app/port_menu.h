#pragma once

#include <QMenu>

namespace velno {

class ReplyWait;
class SerialLink;

// The Port menu: the ports found on this machine (read again each time the menu opens), a typed
// path, Reconnect after a failure, and a round-trip measurement with the module.
class PortMenu : public QMenu {
    Q_OBJECT

public:
    PortMenu(SerialLink& link, ReplyWait& replies, QWidget* parent = nullptr);

    // Reopens the link on `name` at the current line settings.
    bool switchTo(const QString& name);
    // The built-in virtual module's port, listed first so that one can switch back to it.
    void setVirtualModulePort(const QString& port);
    // GetID timed from the write to the third answer byte; negative when there is no answer.
    double measureRoundTripMs();

signals:
    void message(const QString& text);

private:
    void rebuild();

    SerialLink& link_;
    ReplyWait& replies_;
    QString virtualPort_;
};

} // namespace velno
