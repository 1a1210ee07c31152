#include "protocol/command_encoder.h"
#include "sim/pty_module_host.h"
#include "sim_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace velno::sim {
namespace {

using test::hex;
using test::operator+;
using test::text;

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The client's end is a plain descriptor that no event announces: it is polled, and
        // this pause only spaces the polls (every wait ends on its condition).
        usleep(1000);
    }
    return true;
}

// The panel's side of the line: the pty slave, opened by path.
class Client {
public:
    explicit Client(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Client() { close(); }
    bool ok() const { return fd_ >= 0; }
    void write(const Bytes& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
            if (n > 0)
                at += static_cast<size_t>(n);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Collects what has arrived; false once the line has gone (EIO or end of file).
    bool poll() {
        std::uint8_t buffer[512];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                received.insert(received.end(), buffer, buffer + n);
                continue;
            }
            return n < 0 && errno == EAGAIN;
        }
    }
    // Waits for `count` bytes in all; false when they do not come in time.
    bool await(size_t count, int ms) {
        return waitUntil(
            [&] {
                poll();
                return received.size() >= count;
            },
            ms);
    }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // The panel's side of the line set to another rate, as a serial port would be.
    bool setRate(speed_t speed, bool twoStopBits = false) {
        termios tio{};
        if (tcgetattr(fd_, &tio) != 0)
            return false;
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
        tio.c_cflag = twoStopBits ? (tio.c_cflag | CSTOPB) : (tio.c_cflag & ~tcflag_t(CSTOPB));
        return tcsetattr(fd_, TCSANOW, &tio) == 0;
    }
    Bytes received;

private:
    int fd_;
};

// The virtual module with the given options on a fresh pseudo-terminal, and the panel's end of
// that line, opened.
struct OnLine {
    explicit OnLine(const SimOptions& options)
        : host(model, options), created(host.createPty()), client(host.portName()) {}
    ModuleModel model;
    PtyModuleHost host;
    bool created;
    Client client;
};

// A download's request, two pages announced, "ErasE", and 10 bytes of page 0.
Bytes downloadStart() {
    return text("\x1b"
                "EVapzeatd") +
           hex("02 00") + text("ErasE") + Bytes(10, 0);
}

TEST(PtyModuleHost, AnswersOverAPseudoTerminalAndNoticesTheFarEndLeaving) {
    ModuleModel model;
    PtyModuleHost host(model, SimOptions{});
    ASSERT_TRUE(host.createPty()) << host.errorString().toStdString();
    EXPECT_TRUE(host.portName().startsWith("/dev/pts/"));
    QSignalSpy screen(&host, &PtyModuleHost::screenChanged);
    QSignalSpy ended(&host, &PtyModuleHost::inputEnded);
    {
        Client client(host.portName());
        ASSERT_TRUE(client.ok());
        // Binary bytes pass unchanged: 0A is not turned into 0D 0A, nothing is echoed.
        client.write(hex("1B 4C 49 1E 00 0A 00 2C 01 C8 00 1B 50 53 0A 00 0D 00 1B 49 44"));
        ASSERT_TRUE(client.await(3, 2000));
        EXPECT_EQ(client.received, hex("56 53 31"));
        EXPECT_TRUE(waitUntil([&] { return screen.count() > 0; }, 2000));
        EXPECT_TRUE(model.layer(2).pixel(300, 200));
        EXPECT_TRUE(model.layer(2).pixel(10, 13));
        EXPECT_EQ(ended.count(), 0);
    }
    EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; }, 2000));
    // A panel may open the line again.
    Client again(host.portName());
    again.write(hex("1B 52 46"));
    ASSERT_TRUE(again.await(2, 2000));
    EXPECT_EQ(again.received, hex("00 04"));
}

TEST(PtyModuleHost, AttachesToAnExistingLine) {
    ModuleModel model;
    PtyModuleHost line(model, SimOptions{}); // only to get a pty pair to attach to
    ASSERT_TRUE(line.createPty());
    ModuleModel attachedModel;
    PtyModuleHost host(attachedModel, SimOptions{});
    ASSERT_TRUE(host.attach(line.portName()));
    EXPECT_EQ(host.portName(), line.portName());
    EXPECT_FALSE(host.attach("/nonexistent/tty"));
    EXPECT_FALSE(host.errorString().isEmpty());
}

// Runs the download exchange as the panel would, up to the ready byte for `pages` pages.
struct Exchange {
    bool acknowledged = false;
    Bytes ack;
    std::vector<qint64> readyAfterMs; // per ready byte that came
    bool lineGone = false;
    std::uint64_t received = 0; // what the module read of the line
};

Exchange download(PtyModuleHost& host, int pages, int waitMs = 400) {
    Exchange result;
    Client client(host.portName());
    client.write(text("\x1b"
                      "EVapzeatd"));
    if (!client.await(1, waitMs))
        return result;
    result.acknowledged = true;
    result.ack = client.received;
    if (client.received[0] != 'K')
        return result;
    client.received.clear();
    client.write(Bytes{static_cast<std::uint8_t>(pages), 0} + text("ErasE"));
    QElapsedTimer timer;
    for (int k = 0; k <= pages; ++k) {
        timer.start();
        const bool came = client.await(1, waitMs);
        if (!came) {
            result.lineGone = !client.poll();
            return result;
        }
        result.readyAfterMs.push_back(timer.elapsed());
        client.received.clear();
        if (k < pages)
            client.write(Bytes(256, 0x5A) + text("WritE"));
    }
    return result;
}

TEST(PtyModuleHost, DownloadFaults) {
    struct Case {
        const char* name;
        std::function<void(SimOptions&)> set;
        std::function<void(const Exchange&)> check;
    };
    const Case cases[] = {
        {"well behaved", [](SimOptions&) {},
         [](const Exchange& e) {
             EXPECT_EQ(e.ack, hex("4B"));
             EXPECT_EQ(e.readyAfterMs.size(), 4u);
         }},
        {"no answer to the request", [](SimOptions& o) { o.noDownloadAnswer = true; },
         [](const Exchange& e) { EXPECT_FALSE(e.acknowledged); }},
        {"wrong acknowledgement", [](SimOptions& o) { o.wrongAck = 0x4E; },
         [](const Exchange& e) { EXPECT_EQ(e.ack, hex("4E")); }},
        {"silence before page 2", [](SimOptions& o) { o.silentBeforePage = 2; },
         [](const Exchange& e) {
             EXPECT_EQ(e.readyAfterMs.size(), 2u);
             EXPECT_FALSE(e.lineGone);
         }},
        {"late ready byte for page 1",
         [](SimOptions& o) {
             o.lateReadyPage = 1;
             o.lateReadyMs = 250;
         },
         [](const Exchange& e) {
             ASSERT_EQ(e.readyAfterMs.size(), 4u);
             EXPECT_GE(e.readyAfterMs[1], 240);
         }},
        {"the line vanishes at page 1", [](SimOptions& o) { o.vanishAtPage = 1; },
         [](const Exchange& e) {
             EXPECT_EQ(e.readyAfterMs.size(), 1u);
             EXPECT_TRUE(e.lineGone);
         }},
        // Faults at a byte of the line: the request, page count and "ErasE" are bytes 0..16,
        // page k and its "WritE" the 261 bytes from 17 + 261 k.
        {"a byte of page 1 lost: the page is refused",
         [](SimOptions& o) { o.dropByte = 17 + 261 + 100; },
         [](const Exchange& e) {
             EXPECT_EQ(e.readyAfterMs.size(), 2u);
             EXPECT_FALSE(e.lineGone);
             EXPECT_EQ(e.received, 17u + 2 * 261);
         }},
        {"stops reading after page 0", [](SimOptions& o) { o.stopReadingAfter = 17 + 261; },
         [](const Exchange& e) {
             EXPECT_EQ(e.readyAfterMs.size(), 2u);
             EXPECT_FALSE(e.lineGone);
             EXPECT_EQ(e.received, 17u + 261);
         }},
        {"the line vanishes inside page 1", [](SimOptions& o) { o.vanishAfter = 17 + 261 + 100; },
         [](const Exchange& e) {
             EXPECT_EQ(e.readyAfterMs.size(), 2u);
             EXPECT_TRUE(e.lineGone);
             EXPECT_EQ(e.received, 17u + 261 + 100);
         }},
        {"erase and page times",
         [](SimOptions& o) {
             o.eraseTimeMs = 150;
             o.pageTimeMs = 60;
         },
         [](const Exchange& e) {
             ASSERT_EQ(e.readyAfterMs.size(), 4u);
             EXPECT_GE(e.readyAfterMs[0], 140);
             EXPECT_GE(e.readyAfterMs[3], 55);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions options;
        c.set(options);
        ModuleModel model;
        PtyModuleHost host(model, options);
        ASSERT_TRUE(host.createPty());
        Exchange e = download(host, 3);
        e.received = host.bytesReceived();
        c.check(e);
    }
}

TEST(PtyModuleHost, DuplicatedReadyByteComesTwiceAndTheDownloadGoesOn) {
    SimOptions options;
    options.duplicateReadyPage = 1;
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    client.write(text("\x1b"
                      "EVapzeatd"));
    ASSERT_TRUE(client.await(1, 2000));
    client.write(hex("02 00") + text("ErasE"));
    ASSERT_TRUE(client.await(2, 2000));
    client.write(Bytes(256, 0x11) + text("WritE"));
    ASSERT_TRUE(client.await(4, 2000)); // the ready byte for page 1 and its copy
    client.write(Bytes(256, 0x22) + text("WritE"));
    ASSERT_TRUE(client.await(5, 2000));
    EXPECT_FALSE(client.await(6, 150));
    EXPECT_EQ(client.received, hex("4B 06 06 06 06"));
    EXPECT_EQ(model.pagesWritten(), 2);
    EXPECT_EQ(model.flash().bytes()[255], 0x11);
    EXPECT_EQ(model.flash().bytes()[256], 0x22);
}

TEST(PtyModuleHost, OptionsChangeWhileTheLineRuns) {
    SimOptions options;
    options.stopReadingAfter = 3;
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    client.write(hex("1B 49 44 1B 49 44"));
    ASSERT_TRUE(client.await(3, 2000));
    // The second query waits in the line while the module does not read.
    EXPECT_FALSE(client.await(4, 200));
    EXPECT_EQ(host.bytesReceived(), 3u);

    SimOptions mended = options;
    mended.stopReadingAfter = -1;
    mended.garbageBytes = 1;
    host.setOptions(mended);
    ASSERT_TRUE(client.await(7, 2000));
    EXPECT_EQ(host.bytesReceived(), 6u);
    EXPECT_EQ(Bytes(client.received.begin() + 3, client.received.begin() + 6), hex("56 53 31"));

    // Bytes nobody asked for, e.g. from a module that restarts.
    client.received.clear();
    host.sendUnasked(hex("4E 06 06"));
    ASSERT_TRUE(client.await(3, 2000));
    EXPECT_EQ(client.received, hex("4E 06 06"));
}

TEST(PtyModuleHost, GarbageFollowsEveryAnswer) {
    SimOptions options;
    options.garbageBytes = 3;
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    client.write(hex("1B 49 44"));
    ASSERT_TRUE(client.await(6, 2000));
    EXPECT_EQ(Bytes(client.received.begin(), client.received.begin() + 3), hex("56 53 31"));
    EXPECT_FALSE(client.await(7, 200));
}

TEST(PtyModuleHost, AFarEndThatNeverReadsCannotMakeTheHostGrow) {
    OnLine line(SimOptions{});
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    Bytes flood;
    const Bytes getId = hex("1B 49 44");
    for (int i = 0; i < 60000; ++i) // 180 kB of answers asked for, none read meanwhile
        flood.insert(flood.end(), getId.begin(), getId.end());
    client.write(flood);
    // The host takes the whole flood while nothing is read at this end.
    ASSERT_TRUE(waitUntil([&] { return host.bytesReceived() >= flood.size(); }, 5000));
    QElapsedTimer quiet;
    quiet.start();
    size_t seen = 0;
    while (quiet.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        client.poll();
        if (client.received.size() != seen) {
            seen = client.received.size();
            quiet.restart();
        }
    }
    EXPECT_GT(client.received.size(), 3u);
    EXPECT_LT(client.received.size(), 180000u) // the excess was dropped, not queued
        << client.received.size();
    client.received.clear();
    client.write(hex("1B 49 44"));
    ASSERT_TRUE(client.await(3, 2000));
    EXPECT_EQ(client.received, hex("56 53 31"));
}

TEST(PtyModuleHost, AQuietDownloadIsGivenUp) {
    SimOptions options;
    options.downloadTimeoutMs = 100;
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    client.write(downloadStart());
    ASSERT_TRUE(waitUntil([&] { return model.downloadInProgress(); }, 2000));
    EXPECT_TRUE(waitUntil([&] { return !model.downloadInProgress(); }, 2000));
    client.write(cmd::pSet(7, 7));
    EXPECT_TRUE(waitUntil([&] { return model.layer(2).pixel(7, 7); }, 2000));
}

TEST(PtyModuleHost, ADownloadCutOffByAVanishingLineIsGivenUpToo) {
    SimOptions options;
    options.downloadTimeoutMs = 100;
    options.vanishAfter = 20; // three bytes into page 0
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    QSignalSpy ended(&host, &PtyModuleHost::inputEnded);
    client.write(downloadStart());
    ASSERT_TRUE(waitUntil([&] { return !host.isOpen(); }, 2000));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(host.bytesReceived(), 20u);
    EXPECT_TRUE(model.downloadInProgress());
    EXPECT_TRUE(waitUntil([&] { return !model.downloadInProgress(); }, 2000));
}

TEST(PtyModuleHost, PacedLineTakesLineTimeAndFollowsTheRateCommand) {
    SimOptions options;
    options.baud = 4800; // 480 bytes a second
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    Bytes stream;
    for (int i = 0; i < 68; ++i) // 476 bytes of PSET
        stream = stream + cmd::pSet(static_cast<std::uint16_t>(i), 0);
    QElapsedTimer timer;
    timer.start();
    client.write(stream + hex("1B 52 46"));
    ASSERT_TRUE(waitUntil([&] { return model.layer(2).pixel(67, 0); }, 5000));
    EXPECT_GE(timer.elapsed(), 800); // ~990 ms of line time at 4800 baud
    ASSERT_TRUE(client.await(2, 2000));
    // ESC "RS" 8: the module goes over to 115200.
    client.write(hex("1B 52 53 08"));
    EXPECT_TRUE(waitUntil([&] { return host.pacedBaud() == 115200; }, 2000));
}

TEST(PtyModuleHost, AStoppedModuleTakesInWhatTheLineStillHolds) {
    SimOptions options;
    options.baud = 300; // 30 bytes a second: the pixels take a second to cross
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    client.write(cmd::pSet(1, 1) + cmd::pSet(2, 2) + cmd::pSet(3, 3) + cmd::pSet(4, 4));
    host.takeWaiting();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(model.layer(2).pixel(i, i)) << i;
    EXPECT_EQ(host.bytesReceived(), 28u);
}

// The module's command log, as lines.
struct LogLines {
    std::vector<std::string> lines;
    explicit LogLines(ModuleModel& model) {
        model.setCommandLog([this](const std::string& line) { lines.push_back(line); });
    }
};

TEST(PtyModuleHost, BytesBetweenDifferentLineSettingsArriveAsAUartReceivesThem) {
    struct Case {
        const char* what;
        std::function<void(SimOptions&)> set;
        speed_t pcRate;
        Bytes answer; // what the panel reads back for its GetID
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"same rate", [](SimOptions&) {}, B19200, hex("56 53 31"), {"ID"}},
        {"the PC at 115200, the module at its power-up 19200",
         [](SimOptions&) {},
         B115200,
         {},
         {"line at 19200, the PC sends at 115200: 1 bytes garbled, 2 lost"}},
        {"the module told its rate",
         [](SimOptions& o) { o.baud = 115200; },
         B115200,
         hex("56 53 31"),
         {"ID"}},
        {"a lenient line lets every byte through",
         [](SimOptions& o) { o.lenientLine = true; },
         B115200,
         hex("56 53 31"),
         {"ID"}},
        // 49 has three bits set: its eighth data bit, 0, is a wrong even parity bit.
        {"the module at 7E1",
         [](SimOptions& o) { o.line = *parseFraming("7E1"); },
         B19200,
         {},
         {"line at 19200 7E1, the PC sends at 19200: 1 bytes garbled, 1 lost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimOptions options;
        c.set(options);
        OnLine line(options);
        ASSERT_TRUE(line.created);
        auto& [model, host, created, client] = line;
        LogLines log(model);
        ASSERT_TRUE(client.setRate(c.pcRate));
        client.write(hex("1B 49 44"));
        // An answer goes out as the request is read.
        ASSERT_TRUE(waitUntil([&] { return host.bytesReceived() == 3; }, 2000));
        ASSERT_TRUE(client.await(c.answer.size(), 2000));
        client.poll();
        EXPECT_EQ(client.received, c.answer);
        host.flushLog();
        EXPECT_EQ(log.lines, c.log);
    }
}

TEST(PtyModuleHost, TheModuleFollowsTheRateCommandAndThePanelMustFollowIt) {
    OnLine line(SimOptions{});
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    LogLines log(model);
    client.write(hex("1B 52 53 08"));
    ASSERT_TRUE(waitUntil([&] { return host.moduleLine().baud == 115200; }, 2000));
    EXPECT_EQ(host.pacedBaud(), 0); // an unpaced line stays unpaced
    // The panel forgot to follow: its GetID at 19200 reaches the module as five bytes E0.
    client.write(hex("1B 49 44"));
    ASSERT_TRUE(waitUntil([&] { return host.bytesReceived() == 7; }, 2000));
    ASSERT_TRUE(client.setRate(B115200));
    client.write(hex("1B 49 44"));
    ASSERT_TRUE(client.await(3, 2000));
    EXPECT_EQ(client.received, hex("56 53 31"));
    // The module prints what it made of the bytes (E0 E0 is a CP949 character; the fifth E0
    // waits for its second byte until the ESC ends it). The garbled stretch is told once, when
    // the line's settings change.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "RS 8", "PRINT \xE8\x96\x9B\xE8\x96\x9B",
                             "line at 115200, the PC sends at 19200: 5 bytes garbled, 0 lost",
                             "PRINT \xEF\xBF\xBD", "ID"}));
}

TEST(PtyModuleHost, AnswersReachAPanelAtAnotherRateGarbled) {
    SimOptions options;
    options.replyLatencyMs = 300; // time for the panel to change its rate under the answer
    OnLine line(options);
    ASSERT_TRUE(line.created);
    auto& [model, host, created, client] = line;
    LogLines log(model);
    client.write(hex("1B 49 44"));
    ASSERT_TRUE(waitUntil([&] { return host.bytesReceived() == 3; }, 2000));
    ASSERT_TRUE(client.setRate(B115200));
    // "VS1" at 19200 read six times faster.
    ASSERT_TRUE(client.await(7, 2000));
    EXPECT_EQ(client.received, hex("E0 E0 E0 E0 E0 E0 E0"));
    host.flushLog();
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "ID", "line at 19200, the PC reads at 115200: 7 bytes garbled, 0 lost"}));
}

} // namespace
} // namespace velno::sim
