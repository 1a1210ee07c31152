#pragma once

#include "protocol/bytes.h"
#include "testing/pty_pair.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QSocketNotifier;

namespace velno::testing {

// The module's end of a pseudo-terminal, played by a test: the code under test opens port(); the
// fake keeps every byte it writes and answers from a script written up front.
//
// A script is a list of steps, each waiting for its trigger (a count of bytes received in all,
// or a run of bytes seen after the previous step) and then answering, holding its answer until
// the test releases it, falling silent for good, or vanishing (the far end hangs up). A
// repeating answer (every N bytes from a given count on) serves exchanges of unknown length; a
// step at the same count takes the place of the repeat there. The test may also answer at any
// moment with send().
//
// With Reader::EventLoop the fake reads when the event loop of the thread that made it runs
// (the panel's GUI thread in widget tests); with Reader::OwnThread a thread of its own reads and
// answers at once, as quick as the line allows, whatever the event loop is doing.
class FakeModule : public QObject {
public:
    enum class Reader { EventLoop, OwnThread };

    // The module's side of a flash download, the way a module plays it: `ack` after the 10-byte
    // request, a ready byte (0x06) after the page count and "ErasE", and one after every page
    // and its "WritE". Pages count from 0, the one released by the ready byte after "ErasE".
    struct Download {
        Bytes ack{0x4B};       // the answer to the request; empty: silence from there on
        int silentBefore = -1; // no ready byte releases this page, nor anything after it
        int holdBefore = -1;   // the ready byte releasing this page waits for release()
        int vanishInPage = -1; // the far end hangs up after reading 100 bytes of this page
    };
    static constexpr std::size_t kRequestLength = 10;
    static constexpr std::size_t kEraseEnd = 17;       // request, page count, "ErasE"
    static constexpr std::size_t kPageWithWrite = 261; // a page and its "WritE"
    static constexpr std::uint8_t kReady = 0x06;

    explicit FakeModule(Reader reader = Reader::EventLoop);
    ~FakeModule() override;
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    bool ok() const { return pty_.ok(); }
    const std::string& slavePath() const { return pty_.slavePath(); }
    QString port() const { return QString::fromStdString(pty_.slavePath()); }
    int masterFd() const { return pty_.masterFd(); }

    // The script. Counts are of every byte received since the fake was made or startOver().
    FakeModule& after(std::size_t count, Bytes answer);
    FakeModule& after(Bytes seen, Bytes answer);
    FakeModule& holdAfter(std::size_t count, Bytes answer);
    FakeModule& silentAfter(std::size_t count);
    FakeModule& vanishAfter(std::size_t count);
    FakeModule& every(std::size_t period, std::size_t from, Bytes answer);
    FakeModule& answerDownload(const Download& download);

    // Forgets what came and the script: the line is counted anew.
    void startOver();
    // Writes to the line at once, as the module would.
    void send(const Bytes& bytes);
    // Sends the answer a hold step keeps back, and goes on with the script.
    void release();
    // The far end vanishes.
    void hangUp();
    // With Reader::EventLoop: the far end stops taking bytes (true), so that what the panel
    // writes piles up in the line, and takes them again (false).
    void holdReading(bool hold);

    // Everything received so far. With Reader::OwnThread, only once the fake has hung up.
    const Bytes& received() const;
    std::size_t receivedCount() const;
    // How many times the script has sent `answer`.
    int timesAnswered(const Bytes& answer) const;
    bool holding() const { return holding_; }
    bool vanished() const { return vanished_; }

    // Runs the event loop until `count` bytes have come in all; false if `limitMs` (a safety
    // net for a broken build, not a bound under test) passed first.
    bool waitFor(std::size_t count, int limitMs = 10000);
    // Lets the line go quiet for `ms` and returns what came meanwhile: only for showing that
    // nothing comes.
    Bytes quietFor(int ms);
    // Reads on from where the last next() or drain() stopped: the next `count` bytes, fewer if
    // the line falls quiet for `quiet` first.
    Bytes next(std::size_t count, std::chrono::milliseconds quiet = std::chrono::seconds(10));
    // Everything past that point, once the line has been quiet for `quiet`.
    Bytes drain(std::chrono::milliseconds quiet);

private:
    enum class Action { Answer, Hold, Silence, Vanish };
    struct Step {
        std::size_t count = 0;
        std::optional<Bytes> seen;
        Action action = Action::Answer;
        Bytes answer;
    };
    struct Repeat {
        std::size_t period = 0;
        std::size_t next = 0;
        Bytes answer;
    };

    FakeModule& add(Step step);
    // Runs the event loop until `done()` holds after news from the line, or `limitMs` passed.
    void awaitNews(const std::function<bool()>& done, int limitMs);
    // Runs the event loop until `enough()` holds or the line has been quiet for `quiet`.
    void awaitQuiet(std::chrono::milliseconds quiet, const std::function<bool()>& enough);
    // Takes `n` bytes that came (none: looks again at what has come) and answers from the
    // script; false once the far end has vanished.
    bool play(const std::uint8_t* bytes, std::size_t n);
    // Reads one chunk of what the panel wrote and plays it; false when nothing came or the far
    // end vanished.
    bool readChunk();
    void readEventLoop();
    void runThread();
    void stopThread();
    // Takes `bytes` and plays the script on; called with mutex_ held. Returns what to write.
    std::vector<Bytes> take(const std::uint8_t* bytes, std::size_t n, bool& vanish);
    std::optional<std::size_t> triggerOf(const Step& step) const;
    void write(const std::vector<Bytes>& answers);
    void closeFarEnd();
    void wake();

    PtyPair pty_;
    Reader reader_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::thread thread_;
    int wakeFds_[2] = {-1, -1};

    mutable std::mutex mutex_;
    Bytes received_;
    std::vector<Step> steps_;
    std::size_t nextStep_ = 0;
    std::size_t seenFrom_ = 0;
    std::size_t readTo_ = 0; // next() and drain() read on from here
    std::optional<Repeat> repeat_;
    std::vector<Bytes> answered_;
    std::optional<Bytes> held_;
    bool silent_ = false;
    std::atomic<bool> holding_{false};
    std::atomic<bool> vanished_{false};
    std::function<void()> onChange_;
};

} // namespace velno::testing
