/*
 * Runs the blocking reply wait against a pseudo-terminal pair, with the test writing at one end
 * and the link reading at the other. A wait returns 0 with the bytes moved into ReplyData, or -1
 * with ReplyData as it was. Bytes meant to be there beforehand are sent and settled first; later
 * events come from single-shot timers, which fire only because the wait itself keeps the event
 * loop running.
 */
#include "serial/reply_wait.h"
#include "serial/serial_link.h"
#include "tests/support/pty_pair.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace std::chrono_literals;
using testing::PtyPair;

class ReplyWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(link.open(QString::fromStdString(pty.slavePath())));
    }
    // Lets Qt read what the peer wrote, as a handler's earlier work would.
    void settle() {
        // Spins for the full 30 ms without checking that anything arrived.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    PtyPair pty;
    SerialLink link;
    ReplyWait wait{link};
};

TEST_F(ReplyWaitTest, AnswerAlreadyWaiting) {
    pty.send({0x00, 0x04});
    settle();
    EXPECT_EQ(wait.WaitForReply(2), 0);
    EXPECT_EQ(wait.ReplyData(), (Bytes{0x00, 0x04}));
    EXPECT_EQ(link.bytesWaiting(), 0);
}

TEST_F(ReplyWaitTest, ReadsEveryWaitingByteEvenBeyondTheWanted) {
    pty.send({0x10, 0x00, 0x7F});
    settle();
    EXPECT_EQ(wait.WaitForReply(2), 0);
    EXPECT_EQ(wait.ReplyData(), (Bytes{0x10, 0x00, 0x7F}));
}

TEST_F(ReplyWaitTest, AnswerArrivingDuringTheWait) {
    QTimer::singleShot(50, [&] { pty.send({0x4B}); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(wait.WaitForReply(1), 0);
    // The byte comes after about 50 ms, so the wait must end on arrival.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(wait.ReplyData(), Bytes{0x4B});
}

TEST_F(ReplyWaitTest, TooFewBytesRunsOutAndLeavesThemWaiting) {
    pty.send({0xAA, 0xBB});
    settle();
    ASSERT_EQ(wait.WaitForReply(2), 0); // an earlier answer, now in ReplyData
    // Not settled: it may land before or during the wait, and one byte of two is too few either
    // way.
    pty.send({0x01});
    EXPECT_EQ(wait.WaitForReply(2, 200ms), -1);
    EXPECT_EQ(wait.ReplyData(), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(link.bytesWaiting(), 1);
    EXPECT_EQ(link.readAll(), Bytes{0x01});
}

TEST_F(ReplyWaitTest, PortNotOpenGivesMinusOne) {
    link.close();
    EXPECT_EQ(wait.WaitForReply(1, 100ms), -1);
    EXPECT_TRUE(wait.ReplyData().empty());
}

TEST_F(ReplyWaitTest, FarEndVanishingEndsTheWait) {
    QTimer::singleShot(50, [&] { pty.hangUp(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(wait.WaitForReply(1, 1500ms), -1);
    // Below the 1500 ms bound, so the hang-up ended the wait and not the timeout.
    EXPECT_LT(timer.elapsed(), 1400);
    EXPECT_FALSE(link.isOpen());
}

} // namespace
} // namespace velno
