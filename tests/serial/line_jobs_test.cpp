// Every job of the line, each interfered with by every action an operator (or the far end) can
// take while it runs: what the line carries byte for byte, how the job ends and with what
// message, and that the line is usable afterwards.
#include "demos/random_source.h"
#include "serial/baud_change_job.h"
#include "serial/demonstration_job.h"
#include "serial/direct_print_job.h"
#include "serial/flash_download_job.h"
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"
#include "testing/fake_line_clock.h"
#include "testing/hex.h"
#include "tests/serial/serial_test_support.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace velno {
namespace {

using namespace std::chrono_literals;
using testing::FakeModule;

using testing::hex;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool startsWith(const Bytes& whole, const Bytes& prefix) {
    return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Every draw in the middle of its range: each figure of "Line Graphic Demo" is the same line.
class MiddleRandom : public RandomSource {
public:
    double next() override { return 0.5001; }
};

const Bytes kClearScreen = hex("1B 43 4C 00");
const Bytes kBacklightOn = hex("1B 42 4C 01");
const Bytes kMiddleLine = hex("1B 4C 49 B4 00 14 00 B4 00 14 00");
const Bytes kDownloadRequest = hex("1B 45 56 61 70 7A 65 61 74 64");
const Bytes kWriteWord = hex("57 72 69 74 45");
const Bytes kPrintHeader = hex("1B 42 44 0A 00 14 00 02");

Bytes pattern(std::size_t size, int step) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = std::uint8_t(i * step + 3);
    return out;
}

struct Fixture {
    FakeModule module;
    SerialLink link;
    LineOwner line{link};
    FakeLineClock clock; // no bound runs out unless a case moves it
    MiddleRandom random;
    LineJob* job = nullptr;
    std::vector<JobEnd> ends;
    QStringList messages;

    Fixture() {
        line.setClock(&clock);
        // The download asks at once: the silence it awaits first is shown on its own.
        LineBounds bounds = line.bounds();
        bounds.quiet = {};
        line.setBounds(bounds);
        link.open(module.port());
    }
    bool start(LineJob* j) {
        job = j;
        QObject::connect(j, &LineJob::finished, [this](JobEnd end, const QString& message) {
            ends.push_back(end);
            messages.push_back(message);
        });
        return line.start(j).running();
    }
};

// A job brought to the middle of its work, and what the whole of its work puts on the line.
struct JobCase {
    const char* name;
    // Starts the job and plays the module until the job is half-way; returns the bytes read so
    // far.
    std::function<Bytes(Fixture&)> begin;
    // The job's complete stream, of which the line may carry a prefix only.
    std::function<bool(const Bytes& wire)> wellFormed;
    // The start of the message when the line goes away under it.
    QString lostMessage;
};

const Bytes kRom = pattern(300, 7);
const Bytes kPrintFile = pattern(16 * 1024, 5);
const Bytes kFiller = pattern(128 * 1024, 3);

const std::vector<JobCase>& jobCases() {
    static const std::vector<JobCase> cases = {
        {"flash download",
         [](Fixture& f) {
             // The acknowledgement after the request, ready for page 0 after "ErasE".
             f.module.after(10, {'K'}).after(17, {0x00});
             f.start(new FlashDownloadJob(kRom, 300));
             return f.module.next(10 + 7 + 256 + 5, 300ms);
         },
         [](const Bytes& wire) {
             // Request, two pages, "ErasE", page 0 and its "WritE"; nothing after it.
             Bytes page(kRom.begin(), kRom.begin() + 256);
             return wire == kDownloadRequest + hex("02 00 45 72 61 73 45") + page + kWriteWord;
         },
         QStringLiteral("RS232C 통신 에러입니다.")},
        {"demonstration",
         [](Fixture& f) {
             f.start(new DemonstrationJob(DemoKind::LineGraphic, f.random));
             return f.module.next(4 + 11, 300ms);
         },
         [](const Bytes& wire) {
             // The clear packet, then whole lines only.
             if (!startsWith(wire, kClearScreen) || (wire.size() - 4) % 11 != 0)
                 return false;
             for (std::size_t at = 4; at < wire.size(); at += 11)
                 if (!std::equal(kMiddleLine.begin(), kMiddleLine.end(), wire.begin() + long(at)))
                     return false;
             return true;
         },
         QStringLiteral("Demonstration stopped: ")},
        {"direct print",
         [](Fixture& f) {
             f.start(new DirectPrintJob(kPrintHeader, kPrintFile));
             return f.module.next(8 + DirectPrintJob::kAhead, 300ms);
         },
         [](const Bytes& wire) { return startsWith(kPrintHeader + kPrintFile, wire); },
         QStringLiteral("BMP Direct Print: ")},
        {"GetID",
         [](Fixture& f) {
             f.start(QueryJob::getId());
             return f.module.next(3);
         },
         [](const Bytes& wire) { return wire == hex("1B 49 44"); },
         QStringLiteral("GetID: no answer")},
        {"Read Buffer Free",
         [](Fixture& f) {
             f.start(QueryJob::readBufferFree());
             return f.module.next(3);
         },
         [](const Bytes& wire) { return wire == hex("1B 52 46"); },
         QStringLiteral("Read Buffer Free: the module did not answer")},
        {"baud change",
         [](Fixture& f) {
             // The far end reads nothing yet: the rate packet waits behind a long one.
             f.line.send(kFiller);
             f.start(new BaudChangeJob(8, QStringLiteral("115200,N,8,1")));
             return Bytes{};
         },
         [](const Bytes& wire) { return startsWith(kFiller + hex("1B 52 53 08"), wire); },
         QStringLiteral("RS232 BaudRate: not changed, the module could not be told")},
    };
    return cases;
}

enum class Outcome { Refused, Lost, Exit };

struct ActionCase {
    const char* name;
    Outcome outcome;
    std::function<void(Fixture&, FakeModule& other)> act;
};

const std::vector<ActionCase>& actionCases() {
    static const std::vector<ActionCase> cases = {
        {"round trip", Outcome::Refused,
         [](Fixture& f, FakeModule&) {
             EXPECT_FALSE(f.line.start(QueryJob::roundTrip()).running());
         }},
        {"port switch", Outcome::Lost,
         [](Fixture& f, FakeModule& other) { EXPECT_TRUE(f.line.reopen(other.port())); }},
        {"Reconnect", Outcome::Lost,
         [](Fixture& f, FakeModule&) { EXPECT_TRUE(f.line.reopen(f.module.port())); }},
        {"Exit", Outcome::Exit, [](Fixture& f, FakeModule&) { f.line.shutdown(); }},
        {"a command button", Outcome::Refused,
         [](Fixture& f, FakeModule&) { EXPECT_FALSE(f.line.send(kBacklightOn)); }},
        {"another job", Outcome::Refused,
         [](Fixture& f, FakeModule&) {
             EXPECT_FALSE(
                 f.line.start(new DemonstrationJob(DemoKind::BoxGraphic, f.random)).running());
         }},
        {"far end vanishing", Outcome::Lost,
         [](Fixture& f, FakeModule&) {
             f.module.hangUp();
             waitUntil([&] { return !f.link.isOpen(); });
         }},
    };
    return cases;
}

TEST(LineJobs, EveryJobAgainstEveryInterferingAction) {
    for (const JobCase& j : jobCases()) {
        for (const ActionCase& a : actionCases()) {
            SCOPED_TRACE(std::string(j.name) + " × " + a.name);
            Fixture f;
            FakeModule other;
            ASSERT_TRUE(f.link.isOpen());
            QSignalSpy problems(&f.line, &LineOwner::problem);
            Bytes wire = j.begin(f);
            ASSERT_TRUE(f.line.busy()) << "the job ended before the action";
            const QString busy = f.line.busyText();
            EXPECT_EQ(busy, QStringLiteral("busy: %1 running").arg(jobName(f.job->kind())));

            a.act(f, other);

            if (a.outcome == Outcome::Refused) {
                // Refused with the reason, the job untouched; the operator then stops it.
                ASSERT_EQ(problems.count(), 1);
                EXPECT_TRUE(problems.at(0).at(0).toString().endsWith(busy))
                    << problems.at(0).at(0).toString().toStdString();
                EXPECT_TRUE(f.line.busy());
                EXPECT_TRUE(f.ends.empty());
                if (f.job->kind() == JobKind::BaudChange) {
                    // A baud change has no Stop: once the far end reads, the module is told
                    // and the PC side follows.
                    wire = wire + f.module.next(kFiller.size() + 4, 300ms);
                    ASSERT_TRUE(waitUntil([&] { return !f.line.busy() && !f.ends.empty(); }));
                    EXPECT_EQ(f.ends, std::vector<JobEnd>{JobEnd::Done});
                    EXPECT_EQ(f.link.lineSettingsText(), QStringLiteral("115200,N,8,1"));
                    EXPECT_EQ(wire, kFiller + hex("1B 52 53 08"));
                } else {
                    f.line.cancel();
                    EXPECT_FALSE(f.line.busy());
                    QCoreApplication::processEvents();
                    EXPECT_EQ(f.ends, std::vector<JobEnd>{JobEnd::Cancelled});
                }
            } else {
                EXPECT_FALSE(f.line.busy());
                QCoreApplication::processEvents();
                ASSERT_EQ(f.ends.size(), 1u);
                if (a.outcome == Outcome::Exit) {
                    EXPECT_EQ(f.ends[0], JobEnd::Shutdown);
                    EXPECT_FALSE(f.link.isOpen());
                } else {
                    EXPECT_TRUE(f.ends[0] == JobEnd::PortClosed || f.ends[0] == JobEnd::PortFailed)
                        << int(f.ends[0]);
                    EXPECT_TRUE(f.messages[0].startsWith(j.lostMessage))
                        << f.messages[0].toStdString();
                }
            }

            // What reached the module: the job's bytes and nothing else, never a refused packet.
            if (std::string(a.name) != "far end vanishing") {
                wire = wire + f.module.next(kFiller.size() + 64, 150ms);
                EXPECT_TRUE(j.wellFormed(wire))
                    << wire.size() << " bytes: "
                    << toHex(Bytes(wire.begin(),
                                   wire.begin() + long(std::min<std::size_t>(wire.size(), 40))));
            }
            // Nothing reaches an ended job, not even its deadline.
            f.clock.advance(20s);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.ends.size(), 1u);

            // The line is usable afterwards.
            FakeModule fresh;
            FakeModule& peer = std::string(a.name) == "port switch" ? other : fresh;
            if (std::string(a.name) != "port switch") {
                ASSERT_TRUE(f.line.open(fresh.port()));
            }
            ASSERT_TRUE(f.line.send(kClearScreen));
            EXPECT_EQ(toHex(peer.next(4, 300ms)), "1B 43 4C 00");
        }
    }
}

// A write refused inside a job ends the job with its message; the failure is told once.
TEST(LineJobs, AFailedWriteEndsTheJobAndIsReportedOnce) {
    Fixture f;
    QSignalSpy linkProblems(&f.link, &SerialLink::problem);
    QSignalSpy ownerProblems(&f.line, &LineOwner::problem);
    ASSERT_TRUE(f.start(new DemonstrationJob(DemoKind::LineGraphic, f.random)));
    EXPECT_EQ(toHex(f.module.next(15, 300ms)), "1B 43 4C 00 1B 4C 49 B4 00 14 00 B4 00 14 00");
    // The port goes behind the owner's back; the next figure's write is refused.
    f.link.close();
    ASSERT_TRUE(waitUntil([&] { return !f.line.busy() && !f.ends.empty(); }));
    ASSERT_EQ(f.ends, std::vector<JobEnd>{JobEnd::WriteFailed});
    EXPECT_FALSE(f.messages[0].isEmpty());
    EXPECT_EQ(linkProblems.count() + ownerProblems.count(), 1);
    EXPECT_TRUE(f.module.drain(50ms).empty());
}

// The download's deadlines run on the owner's clock and bounds: the erase wait is its own. An
// erase bound past what a timer's int holds (velno --timeout 429496730 once made one) is met
// all the same.
TEST(LineJobs, TheDownloadWaitsForTheEraseBoundThenTheReplyBound) {
    const struct {
        const char* what;
        LineBounds bounds;
    } cases[] = {
        {"short bounds", LineBounds{200ms, 700ms}},
        {"the longest velno --timeout", LineBounds::forReply(1h)},
        {"an erase bound past the int range", LineBounds{429496730ms, 2147483650ms}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        LineBounds bounds = c.bounds;
        bounds.quiet = {};
        f.line.setBounds(bounds);
        auto* timer = f.line.findChild<QTimer*>(QStringLiteral("lineDeadline"));
        ASSERT_NE(timer, nullptr);
        auto* job = new FlashDownloadJob(kRom, 300);
        ASSERT_TRUE(f.start(job));
        EXPECT_EQ(f.module.next(10), kDownloadRequest);
        f.clock.advance(c.bounds.reply - 1ms);
        QCoreApplication::processEvents();
        f.module.send({'K'});
        EXPECT_EQ(toHex(f.module.next(7, 300ms)), "02 00 45 72 61 73 45");
        // The erase wait has its timer running, not one wrapped to a stop.
        EXPECT_TRUE(timer->isActive());
        EXPECT_GT(timer->remainingTime(), 0);
        f.clock.advance(c.bounds.erase - 1ms);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.line.busy());
        EXPECT_TRUE(timer->isActive());
        EXPECT_LE(timer->remainingTime(), 1);
        f.clock.advance(1ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.line.busy());
        ASSERT_EQ(f.ends, std::vector<JobEnd>{JobEnd::NoAnswer});
        EXPECT_EQ(job->outcome(), download::Outcome::CommunicationError);
    }
}

// An answer to an earlier question that comes in after the download has begun is dropped:
// the request waits until the line has been quiet, so that answer is never taken for the
// acknowledgement.
TEST(LineJobs, TheDownloadRequestWaitsUntilALateAnswerHasPassed) {
    Fixture f;
    LineBounds bounds = f.line.bounds();
    bounds.quiet = 50ms;
    f.line.setBounds(bounds);
    QSignalSpy received(&f.link, &SerialLink::bytesReceived);
    auto* job = new FlashDownloadJob(kRom, 300);
    ASSERT_TRUE(f.start(job));
    f.module.send(hex("56 53 31")); // GetID's answer, late
    ASSERT_TRUE(waitUntil([&] { return received.count() > 0; }));
    QCoreApplication::processEvents();
    f.clock.advance(49ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.module.drain(30ms).empty());
    f.clock.advance(1ms);
    EXPECT_EQ(f.module.next(10), kDownloadRequest);
    f.module.send({'K'});
    EXPECT_EQ(toHex(f.module.next(7, 300ms)), "02 00 45 72 61 73 45");
    f.line.cancel();
    ASSERT_TRUE(waitUntil([&] { return !f.line.busy(); }));
    EXPECT_EQ(job->outcome(), download::Outcome::Cancelled);
}

// A module that floods the line while nothing reads it: the unread bytes stay within the
// receive limit, the rest is counted, and the monitor hears of each kept byte once.
TEST(LineJobs, AFloodWhileNothingReadsCostsBoundedMemory) {
    Fixture f;
    std::uint64_t announced = 0;
    QObject::connect(&f.link, &SerialLink::bytesReceived,
                     [&](const Bytes& bytes) { announced += bytes.size(); });
    constexpr std::size_t kFlood = 50u * 1024 * 1024;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const Bytes chunk = pattern(64 * 1024, 1);
        for (std::size_t sent = 0; sent < kFlood; sent += chunk.size())
            f.module.send(chunk);
        done = true;
    });
    ASSERT_TRUE(waitUntil(
        [&] {
            return done && f.link.bytesWaiting() + qint64(f.link.droppedBytes()) == qint64(kFlood);
        },
        120000));
    writer.join();
    EXPECT_EQ(f.link.bytesWaiting(), SerialLink::kReceiveLimit);
    EXPECT_EQ(f.link.droppedBytes(), kFlood - std::size_t(SerialLink::kReceiveLimit));
    EXPECT_EQ(announced, std::uint64_t(SerialLink::kReceiveLimit));
    // The kept bytes are the first ones, in order.
    const Bytes kept = f.link.readAll();
    EXPECT_TRUE(startsWith(pattern(64 * 1024, 1), kept));
}

} // namespace
} // namespace velno
