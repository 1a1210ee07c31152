#pragma once

#include <QObject>

class QSocketNotifier;

namespace velno {

// SIGTERM, SIGINT and SIGHUP (a desktop session logging out, `kill`, Ctrl-C in the terminal
// that started the program) are told to the event loop as `received`, so that the panel ends
// the way its Exit does and velno stops its jobs the way Stop does, instead of dying where they
// stand. The handler only writes one byte to a
// socket pair, which is all a signal handler may safely do; the event loop reads it. A second
// signal of the same kind ends the program at once, should the first not get through.
// One per program; elsewhere (no such signals) it does nothing.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place.
    bool active() const { return notifier_ != nullptr; }

signals:
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace velno
