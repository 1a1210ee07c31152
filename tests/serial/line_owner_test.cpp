// The line owner: one job at a time, refusals with their reason, deadlines on an injected
// clock, the reply wait's contract, and the port going away under a job.
#include "serial/line_owner.h"
#include "serial/query_job.h"
#include "serial/serial_link.h"
#include "tests/serial/serial_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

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
    const Case cases[] = {
        {"the default bound of two seconds", LineBounds{}, 1999ms},
        {"a bound of 300 ms", LineBounds{300ms, 900ms}, 299ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends.clear();
        messages.clear();
        line.setBounds(c.bounds);
        start(QueryJob::getId());
        ASSERT_TRUE(started);
        EXPECT_EQ(toHex(module.next(3)), "1B 49 44");
        module.send({0x41}); // one byte of three
        ASSERT_TRUE(waitUntil([&] { return link.bytesWaiting() == 1; }));
        clock.advance(c.justBefore);
        QCoreApplication::processEvents();
        EXPECT_TRUE(line.busy());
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

} // namespace
} // namespace velno
