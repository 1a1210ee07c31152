// The line owner: one job at a time, refusals with their reason, deadlines on an injected
// clock, the reply wait's contract, and the port going away under a job.
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"
#include "serial/timer_arm.h"
#include "testing/fake_line_clock.h"
#include "tests/serial/serial_test_support.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace velno {
namespace {

using namespace std::chrono_literals;
using testing::FakeModule;

class LineOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.ok());
        ASSERT_TRUE(link.open(module.port()));
        line.setClock(&clock);
    }

    // Starts a job and records how it ends.
    QueryJob* start(QueryJob* job) {
        QObject::connect(job, &LineJob::finished, [this](JobEnd end, const QString& message) {
            ends.push_back(end);
            messages.push_back(message);
        });
        started = line.start(job).running();
        return job;
    }

    FakeModule module;
    SerialLink link;
    LineOwner line{link};
    FakeLineClock clock;
    bool started = false;
    std::vector<JobEnd> ends;
    QStringList messages;
};

TEST_F(LineOwnerTest, OneJobAtATimeAndEverythingElseIsRefusedWithItsReason) {
    QSignalSpy busy(&line, &LineOwner::busyChanged);
    QSignalSpy problems(&line, &LineOwner::problem);
    QueryJob* id = start(QueryJob::getId());
    ASSERT_TRUE(started);
    EXPECT_TRUE(line.busy());
    EXPECT_EQ(line.busyText(), QStringLiteral("busy: GetID running"));
    EXPECT_EQ(toHex(module.next(3)), "1B 49 44");

    // A command packet and a second job are refused, never interleaved.
    EXPECT_FALSE(line.send({0x1B, 0x43, 0x4C, 0x00}));
    QueryJob* second = QueryJob::readBufferFree();
    bool secondRefused = false;
    QObject::connect(second, &LineJob::finished, [&](JobEnd end, const QString& message) {
        secondRefused = end == JobEnd::Refused && message.contains(QStringLiteral("busy: GetID"));
    });
    const JobStart refused = line.start(second);
    EXPECT_TRUE(refused.refused());
    EXPECT_TRUE(refused.message.contains(QStringLiteral("busy: GetID")))
        << refused.message.toStdString();
    // Its end is told from the event loop, like every job's.
    EXPECT_FALSE(secondRefused);
    QCoreApplication::processEvents();
    EXPECT_TRUE(secondRefused);
    ASSERT_EQ(problems.count(), 2);
    EXPECT_EQ(problems.at(0).at(0).toString(), QStringLiteral("Nothing sent, busy: GetID running"));
    EXPECT_TRUE(problems.at(1).at(0).toString().startsWith(QStringLiteral("Read Buffer Free")));
    EXPECT_TRUE(module.drain(50ms).empty());

    module.send({0x41, 0x42, 0x43});
    ASSERT_TRUE(waitUntil([&] { return !line.busy() && !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::Done});
    EXPECT_EQ(line.ReplyData(), (Bytes{0x41, 0x42, 0x43}));
    (void)id;
    ASSERT_EQ(busy.count(), 2);
    EXPECT_TRUE(busy.at(0).at(0).toBool());
    EXPECT_FALSE(busy.at(1).at(0).toBool());
    // Idle again: the next packet goes out.
    EXPECT_TRUE(line.send({0x1B, 0x43, 0x4C, 0x00}));
    EXPECT_EQ(toHex(module.next(4)), "1B 43 4C 00");
}

TEST_F(LineOwnerTest, TheDeadlineComesFromTheClockAndTheBound) {
    struct Case {
        const char* what;
        LineBounds bounds;
        std::chrono::milliseconds justBefore;
    };
    using Days = std::chrono::duration<std::int64_t, std::ratio<86400>>;
    const Case cases[] = {
        {"the default bound of two seconds", LineBounds{}, 1999ms},
        {"a bound of 300 ms", LineBounds{300ms, 900ms}, 299ms},
        // Counts a timer's int cannot hold: the deadline is still met, never wrapped.
        {"an hour, the longest velno --timeout", LineBounds::forReply(1h), 1h - 1ms},
        {"just past the int range of milliseconds", LineBounds{2147483648ms, 2147483648ms},
         2147483647ms},
        {"five times 429496730 ms, an erase bound that wrapped",
         LineBounds{2147483650ms, 2147483650ms}, 2147483649ms},
        {"a year", LineBounds{Days(365), Days(365)}, Days(365) - 1ms},
        // Taken as the farthest deadline the owner sets, ten years.
        {"the largest count there is", LineBounds{std::chrono::milliseconds::max(), 1ms},
         kFarthestDeadline - 1ms},
    };
    auto* timer = line.findChild<QTimer*>(QStringLiteral("lineDeadline"));
    ASSERT_NE(timer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        messages.clear();
        line.setBounds(c.bounds);
        start(QueryJob::getId());
        ASSERT_TRUE(started);
        // The real timer is armed (a narrowed count would leave it stopped or firing at once),
        // for no more than the bound.
        EXPECT_TRUE(timer->isActive());
        EXPECT_GT(timer->remainingTime(), 0);
        EXPECT_LE(std::chrono::milliseconds(timer->remainingTime()), c.justBefore + 1ms);
        EXPECT_EQ(toHex(module.next(3)), "1B 49 44");
        module.send({0x41}); // one byte of three
        ASSERT_TRUE(waitUntil([&] { return link.bytesWaiting() == 1; }));
        clock.advance(c.justBefore);
        QCoreApplication::processEvents();
        EXPECT_TRUE(line.busy());
        // One millisecond before the deadline, the timer is armed for that millisecond: on the
        // steady clock it would fire on time.
        EXPECT_TRUE(timer->isActive());
        EXPECT_LE(timer->remainingTime(), 1);
        clock.advance(1ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(line.busy());
        EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::NoAnswer});
        EXPECT_TRUE(
            messages.value(0).startsWith(QStringLiteral("GetID: the module did not answer")))
            << messages.value(0).toStdString();
        // The byte that came stays waiting.
        EXPECT_EQ(link.readAll(), Bytes{0x41});
    }
}

// WaitForReply as a job: 0 or -1; on -1 ReplyData unchanged and the bytes still waiting.
TEST_F(LineOwnerTest, TheReplyWaitKeepsItsContract) {
    struct Case {
        const char* what;
        Bytes before; // waiting when the wait starts
        Bytes during; // arriving during the wait
        int wanted;
        int result;
        Bytes replyData;
        qint64 leftWaiting;
    };
    const Bytes earlier{0xAA, 0xBB};
    const Case cases[] = {
        {"answer already waiting", {0x00, 0x04}, {}, 2, 0, {0x00, 0x04}, 0},
        {"every waiting byte, beyond the wanted",
         {0x10, 0x00, 0x7F},
         {},
         2,
         0,
         {0x10, 0x00, 0x7F},
         0},
        {"answer arriving during the wait", {}, {0x4B}, 1, 0, {0x4B}, 0},
        {"in two pieces", {0x01}, {0x02}, 2, 0, {0x01, 0x02}, 0},
        {"too few: runs out and leaves them waiting", {}, {0x01}, 2, -1, earlier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link.discardPendingInput();
        line.setReplyData(earlier);
        if (!c.before.empty()) {
            module.send(c.before);
            ASSERT_TRUE(waitUntil([&] { return link.bytesWaiting() == qint64(c.before.size()); }));
        }
        QueryJob* wait = QueryJob::waitForReply(c.wanted);
        int result = 1;
        QObject::connect(wait, &LineJob::finished, [&] { result = wait->result(); });
        // An answer waiting already ends the wait inside its start, and start() says so.
        const JobStart begun = line.start(wait);
        EXPECT_EQ(begun.running(), c.before.size() < std::size_t(c.wanted));
        EXPECT_FALSE(begun.refused());
        if (!c.during.empty())
            module.send(c.during);
        waitUntil([&] { return !line.busy(); }, 300);
        if (line.busy())
            clock.advance(2s);
        QCoreApplication::processEvents();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(line.ReplyData(), c.replyData);
        EXPECT_EQ(link.bytesWaiting(), c.leftWaiting);
        EXPECT_TRUE(module.drain(20ms).empty()); // the wait sends nothing
    }
}

TEST_F(LineOwnerTest, AReplyWaitOnAClosedPortIsRefusedAtOnce) {
    link.close();
    QueryJob* wait = start(QueryJob::waitForReply(1));
    EXPECT_FALSE(started);
    QCoreApplication::processEvents();
    EXPECT_EQ(wait->result(), -1);
    EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::Refused});
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("not open")));
    EXPECT_TRUE(line.ReplyData().empty());
    EXPECT_FALSE(line.busy());
}

TEST_F(LineOwnerTest, ClosingOrReopeningThePortEndsTheJobAtOnce) {
    struct Case {
        const char* what;
        std::function<void(LineOwner&, FakeModule&)> act;
        JobEnd end;
    };
    const Case cases[] = {
        {"close", [](LineOwner& l, FakeModule&) { l.close(); }, JobEnd::PortClosed},
        {"reopen", [](LineOwner& l, FakeModule& p) { l.reopen(p.port()); }, JobEnd::PortClosed},
        {"shutdown", [](LineOwner& l, FakeModule&) { l.shutdown(); }, JobEnd::Shutdown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        messages.clear();
        if (!link.isOpen()) {
            ASSERT_TRUE(link.open(module.port()));
        }
        start(QueryJob::readBufferFree());
        ASSERT_TRUE(started);
        EXPECT_EQ(toHex(module.next(3)), "1B 52 46");
        c.act(line, module);
        EXPECT_FALSE(line.busy());
        QCoreApplication::processEvents();
        EXPECT_EQ(ends, std::vector<JobEnd>{c.end});
        // The answer comes too late and the deadline passes: nothing reaches the ended job.
        module.send({0x00, 0x04});
        clock.advance(5s);
        QCoreApplication::processEvents();
        EXPECT_EQ(ends.size(), 1u);
        EXPECT_TRUE(line.ReplyData().empty());
    }
}

// A computed wait reaches a QTimer rounded up to whole milliseconds and within its int.
TEST(TimerArm, AWaitIsNeverNarrowed) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    const struct {
        std::chrono::nanoseconds wait;
        int ms;
    } cases[] = {
        {-5ms, 0},
        {0ns, 0},
        {1ns, 1},
        {1500us, 2},
        {2000ms, 2000},
        {std::chrono::milliseconds(kIntMax) - 1ns, kIntMax},
        {std::chrono::milliseconds(kIntMax), kIntMax},
        {std::chrono::milliseconds(kIntMax) + 1ns, kIntMax},
        {2147483650ms, kIntMax}, // 5 × 429496730 ms, which wrapped to a negative int
        {std::chrono::nanoseconds::max(), kIntMax},
        {std::chrono::nanoseconds::min(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timerMilliseconds(c.wait), c.ms) << c.wait.count() << " ns";
}

} // namespace
} // namespace velno
