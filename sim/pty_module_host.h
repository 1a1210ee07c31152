#pragma once

#include "protocol/bytes.h"
#include "protocol/line_settings.h"
#include "sim/download_watch.h"
#include "sim/draw_pace.h"
#include "sim/fault_plan.h"
#include "sim/line_pacer.h"
#include "sim/line_receiver.h"
#include "sim/module_model.h"
#include "sim/sim_options.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <utility>

class QSocketNotifier;

namespace velno::sim {

// Puts a ModuleModel on a line: a new pseudo-terminal whose slave side the panel opens as its
// serial port (createPty), or an existing device or pty slave (attach). This file does the
// descriptors and their events; the pacing is LinePacer's, the faults FaultPlan's. Bytes that
// arrive are fed to the model; its answers go back after the configured latencies and with the
// configured faults. With SimOptions::baud set, incoming bytes reach the model no faster than
// the line would carry them (10 bits a byte) and a full 1024-byte receive buffer stops reading,
// so the far end's writes take real line time.
//
// The module runs at its own rate: 19200 at power-up, SimOptions::baud when set, and the rate of
// each ESC "RS" n it takes; its data bits, parity and stop bits are SimOptions::line. On a
// pseudo-terminal of its own the host reads the rate and stop bits the far end set on its side
// (a pseudo-terminal carries 8 data bits and no parity whatever is set); while the two differ,
// bytes cross as one UART receives another's bit stream (receiveAtRate), both ways, and the
// command log tells each such stretch once it ends: "line at 19200, the PC sends at 115200: 14
// bytes garbled, 3 lost". SimOptions::lenientLine lets every byte through whatever the rates.
//
// With SimOptions::drawTime the bytes the line delivers go into the module's receive buffer
// (DrawPace): the model draws at its own pace, and what arrives while the buffer is full is lost.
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
    // The module's line: its rate now and its framing.
    LineSettings moduleLine() const;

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
    // The module is being stopped: it takes in, at once, what the line has delivered and not
    // yet paced through and what waits unread in the line, up to `bound` bytes of the latter
    // (its faults still hold), so that the log and the screen show everything sent before the
    // stop.
    void takeWaiting(std::size_t bound = kTakeWaitingBound);
    static constexpr std::size_t kTakeWaitingBound = 1 << 20;
    // Writes out what the command log still holds: the text being printed and the garbling of
    // the line so far.
    void flushLog();

signals:
    void screenChanged(); // the model drew something (coalesced; at most ~60 Hz)
    void inputEnded();    // the far end went away (velno-sim ends on it when headless)

private:
    // A stretch of bytes that crossed between different line settings, one way.
    struct Garbling {
        const char* what; // the log's words for the direction
        std::optional<std::pair<LineSettings, LineSettings>> lines; // module, PC; none: quiet
        std::size_t garbled = 0;
        std::size_t lost = 0;
    };

    struct Outgoing {
        qint64 dueMs;
        Bytes bytes;
        bool vanish; // close the line instead of sending
    };

    void startNotifiers();
    void closeLine();
    void onReadable();
    // Bytes read from the line: faults, the crossing between rates, then the model or the pace.
    void arrived(std::uint8_t* buffer, size_t size, bool paced);
    void retryRead();
    void pump();
    void scheduleLine();
    void feedModel(const std::uint8_t* data, size_t size, size_t backlogAfter);
    // What the model did with the bytes it read: answers, the screen, a new rate.
    void modelRead();
    // The drawing module reads on from its receive buffer.
    void drawOn();
    void scheduleDraw();
    bool drawBusy() const { return drawPace_ && drawPace_->buffered() > 0; }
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
    // The far end's side of the line, when the host can read it and the line is strict.
    std::optional<LineSettings> farEndLine() const;
    // Bytes crossing from the far end to the module (toModule) or back, as they arrive.
    Bytes cross(const std::uint8_t* data, size_t size, bool toModule);
    void tell(Garbling& garbling);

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
    QTimer drawTimer_;     // the drawing module is ready for the next byte of its buffer
    QTimer downloadTimer_; // a download that goes quiet is given up: looks at downloadWatch_
    QElapsedTimer clock_;
    DownloadWatch downloadWatch_;
    std::optional<DrawPace> drawPace_;

    int moduleBaud_;
    std::optional<int> seenRate_; // the last rate ESC "RS" n chose
    Garbling toModule_{"the PC sends at", {}};
    Garbling toFarEnd_{"the PC reads at", {}};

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
