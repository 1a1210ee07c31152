#pragma once

#include <QMenu>

namespace velno {

class LineOwner;

// The Port menu: the ports found on this machine (read again each time the menu opens), a typed
// path, Reconnect after a failure, and a round-trip measurement with the module. Choosing a port
// or Reconnect ends a job that runs on the line, with its message; the measurement and "Find the
// module's rate" are jobs of their own and are offered only while the line is idle.
class PortMenu : public QMenu {
    Q_OBJECT

public:
    explicit PortMenu(LineOwner& line, QWidget* parent = nullptr);

    // Reopens the line on `name` at the current line settings.
    bool switchTo(const QString& name);
    // The built-in virtual module's port, listed first so that one can switch back to it.
    void setVirtualModulePort(const QString& port);
    // Starts GetID timed from the write to the third answer byte; the result comes as a
    // message. False when the line owner refused it.
    bool measureRoundTrip();
    // GetID at each rate of the rate table until the module answers; the port stays at that
    // rate. The result comes as a message. False when the line owner refused it.
    bool findRate();

signals:
    void message(const QString& text);
    // "Listen only…" with the port typed, and "Stop listening".
    void listenRequested(const QString& port);
    void stopListeningRequested();

private:
    void rebuild();
    void updateEnabled();

    LineOwner& line_;
    QAction* reconnect_ = nullptr;
    QAction* measure_ = nullptr;
    QAction* findRate_ = nullptr;
    QAction* stopListening_ = nullptr;
    QString virtualPort_;
};

} // namespace velno
