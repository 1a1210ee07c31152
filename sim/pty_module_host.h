#pragma once

#include "protocol/bytes.h"
#include "sim/download_watch.h"
#include "sim/fault_plan.h"
#include "sim/line_pacer.h"
#include "sim/module_model.h"
#include "sim/sim_options.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <random>

class QSocketNotifier;

namespace velno::sim {

// Puts a ModuleModel on a line: a new pseudo-terminal whose slave side the panel opens as its
// serial port (createPty), or an existing device or pty slave (attach). This file does the
// descriptors and their events; the pacing is LinePacer's, the faults FaultPlan's. Bytes that
// arrive are fed to the model; its answers go back after the configured latencies and with the
// configured faults. With SimOptions::baud set, incoming bytes reach the model no faster than
// the line would carry them (10 bits a byte) and a full 1024-byte receive buffer stops reading,
// so the far end's writes take real line time.
class PtyModuleHost : public QObject {
    Q_OBJECT
public:
    PtyModuleHost(ModuleModel& model, const SimOptions& options, QObject* parent = nullptr);
    ~PtyModuleHost() override;

    bool createPty();                 // opens a pty pair; the panel opens portName()
    bool attach(const QString& path); // velno-sim --port PATH
    QString portName() const;         // slave path, e.g. /dev/pts/7
    QString errorString() const;
    bool isOpen() const { return fd_ >= 0; }
    // The rate the line is paced at now, 0 when unpaced.
    int pacedBaud() const { return pacer_.baud(); }

    // Bytes that came in on the line since it was opened, those a fault dropped included.
    std::uint64_t bytesReceived() const { return received_; }
    // Changes the timing and fault options while the line runs, as when a module is swapped or a
    // cable mended: they hold for answers from now on, a line that --stop-reading-after halted
    // is read again when the new options allow it, and a new --baud paces it from now on. The
    // byte counts of the faults go on counting from when the line was opened.
    void setOptions(const SimOptions& options);
    const SimOptions& options() const { return options_; }
    // Puts bytes on the line that nobody asked for, behind any answer still on its way.
    void sendUnasked(const Bytes& bytes);

signals:
    void screenChanged(); // the model drew something (coalesced; at most ~60 Hz)
    void inputEnded();    // the far end went away (velno-sim ends on it when headless)

private:
    struct Outgoing {
        qint64 dueMs;
        Bytes bytes;
        bool vanish; // close the line instead of sending
    };

    void startNotifiers();
    void closeLine();
    void onReadable();
    void retryRead();
    void pump();
    void scheduleLine();
    void feedModel(const std::uint8_t* data, size_t size, size_t backlogAfter);
    void scheduleReplies();
    void sendDue();
    // A byte received or sent: the download's bound starts again (see DownloadWatch).
    void downloadActivity();
    // The download's timer ran out: the download is given up if the watch says so.
    void downloadQuiet();
    void writeOut();
    void farEndGone();
    void vanish();
    bool readingStopped() const { return faults_.readingStopped(received_); }

    ModuleModel& model_;
    SimOptions options_;
    FaultPlan faults_;
    LinePacer pacer_;
    int fd_ = -1;
    bool ownPty_ = false;
    bool seenClient_ = false;
    bool ended_ = false;
    bool farEndLeft_ = false; // the far end closed; paced bytes may still be on their way
    bool readPaused_ = false; // the receive buffer is full
    QString portName_;
    QString error_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QTimer retryTimer_;    // no far end on our pty yet, or it left: look again later
    QTimer lineTimer_;     // pacing of the incoming bytes
    QTimer sendTimer_;     // the next answer is due
    QTimer screenTimer_;   // coalesces screenChanged
    QTimer downloadTimer_; // a download that goes quiet is given up: looks at downloadWatch_
    QElapsedTimer clock_;
    DownloadWatch downloadWatch_;

    std::uint64_t received_ = 0;
    Bytes inQueue_;
    size_t inHead_ = 0;
    std::deque<Outgoing> outQueue_;
    qint64 lastDueMs_ = 0;
    Bytes writeBuffer_;
    std::uint64_t seenRevision_ = 0;
    std::mt19937 noise_{20240229};
};

} // namespace velno::sim
