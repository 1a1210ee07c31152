#include "serial/serial_link.h"
#include "tests/serial/serial_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velno {
namespace {

using testing::FakeModule;

void spinFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(SerialLink, OpensAtTheStartupSettingsAndSaysSo) {
    FakeModule module;
    ASSERT_TRUE(module.ok());
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(link.statusText(), module.port() + QStringLiteral(" open at 19200,N,8,1"));
    // Nothing is sent by opening.
    EXPECT_TRUE(module.drain(std::chrono::milliseconds(50)).empty());
}

TEST(SerialLink, DiscardsWhatWasWaitingBeforeTheOpen) {
    FakeModule module;
    module.send({0x55, 0x66});
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    spinFor(30);
    EXPECT_EQ(link.bytesWaiting(), 0);
    module.send({0x4B});
    ASSERT_TRUE(waitUntil([&] { return link.bytesWaiting() > 0; }));
    EXPECT_EQ(link.readAll(), Bytes{0x4B});
}

TEST(SerialLink, WritesEveryByteInOrder) {
    FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    Bytes all;
    for (int i = 0; i < 600; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(link.write({0x1B, 0x43, 0x4C, 0x00}));
    ASSERT_TRUE(link.write(all));
    // Appended a byte at a time: g++ 12 warns wrongly (-Warray-bounds) on a range insert here.
    Bytes expected{0x1B, 0x43, 0x4C, 0x00};
    for (std::uint8_t byte : all)
        expected.push_back(byte);
    EXPECT_EQ(toHex(module.next(expected.size())), toHex(expected));
}

// Bytes the port has taken are still on the wire for their line time: the link knows it, so
// that nobody closes the port or changes its rate under them.
TEST(SerialLink, KnowsTheLineIsBusyWithWhatWasWrittenLast) {
    FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port(), QStringLiteral("2400,N,8,1")));
    EXPECT_EQ(link.lineBusyFor(), std::chrono::nanoseconds::zero());
    ASSERT_TRUE(link.write(Bytes(240, 0x55))); // one second at 2400 baud
    ASSERT_TRUE(link.write(Bytes(240, 0x55))); // behind it: two seconds in all
    EXPECT_GT(link.lineBusyFor(), std::chrono::seconds(1));
    EXPECT_LE(link.lineBusyFor(), std::chrono::seconds(2));
}

TEST(SerialLink, MissingPortSendsNothingAndSaysWhy) {
    SerialLink link;
    QSignalSpy problems(&link, &SerialLink::problem);
    EXPECT_FALSE(link.open(QStringLiteral("/dev/velno-no-such-port")));
    EXPECT_EQ(link.state(), SerialLink::State::OpenFailed);
    EXPECT_TRUE(link.statusText().contains(QStringLiteral("no such port")))
        << link.statusText().toStdString();
    EXPECT_FALSE(link.write({0x1B, 0x43, 0x4C, 0x00}));
    ASSERT_EQ(problems.count(), 1);
    EXPECT_TRUE(problems.at(0).at(0).toString().contains(QStringLiteral("not open")));
}

// Another program opening the same name at the same moment holds its lock file: Qt then
// reports a permission error, but what the operator has to hear is still that the port is not
// there (and not that they should join the dialout group).
TEST(SerialLink, AMissingPortWhoseLockIsHeldIsStillNoSuchPort) {
#ifdef Q_OS_LINUX
    const QString lockFolder = QStringLiteral("/var/lock");
    if (!QFileInfo(lockFolder).isWritable())
        GTEST_SKIP() << "the serial ports' lock folder " << lockFolder.toStdString()
                     << " cannot be written here";
    const QString name = QStringLiteral("velno-missing-%1").arg(QCoreApplication::applicationPid());
    QLockFile held(lockFolder + QStringLiteral("/LCK..") + name);
    ASSERT_TRUE(held.tryLock());
    SerialLink link;
    EXPECT_FALSE(link.open(QStringLiteral("/dev/") + name));
    EXPECT_EQ(link.statusText(),
              QStringLiteral("/dev/%1 is not open: there is no such port").arg(name));
#else
    GTEST_SKIP() << "serial lock files are Linux's";
#endif
}

TEST(SerialLink, ChangesLineSettingsOnTheOpenPort) {
    FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    EXPECT_TRUE(link.setLineSettings(QStringLiteral("115200,N,8,1")));
    EXPECT_EQ(link.lineSettingsText(), QStringLiteral("115200,N,8,1"));
    EXPECT_TRUE(link.statusText().endsWith(QStringLiteral("open at 115200,N,8,1")));
    EXPECT_FALSE(link.setLineSettings(QStringLiteral("fast,N,8,1")));
    EXPECT_EQ(link.lineSettingsText(), QStringLiteral("115200,N,8,1"));
    ASSERT_TRUE(link.write({0x01}));
    EXPECT_EQ(module.next(1), Bytes{0x01});
}

TEST(SerialLink, VanishedFarEndClosesThePortAndReportsOnce) {
    FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    QSignalSpy failures(&link, &SerialLink::portFailed);
    QSignalSpy statuses(&link, &SerialLink::statusChanged);
    module.hangUp();
    ASSERT_TRUE(waitUntil([&] { return failures.count() > 0; }));
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(),
              module.port() +
                  QStringLiteral(" disconnected: the device is gone, and the port was closed"));
    EXPECT_EQ(statuses.count(), 1);
    EXPECT_EQ(link.state(), SerialLink::State::Failed);
    EXPECT_FALSE(link.isOpen());
    // Later commands send nothing and do not report the failure again.
    EXPECT_FALSE(link.write({0x08}));
    spinFor(100);
    EXPECT_EQ(failures.count(), 1);
}

} // namespace
} // namespace velno

namespace velno {
namespace {

TEST(SerialLink, AnnouncesEveryArrivingByteOnceWhoeverReadsIt) {
    testing::FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    // A pseudo-terminal refuses the low-latency request; the port works all the same.
    EXPECT_FALSE(link.lowLatency());
    Bytes announced;
    QObject::connect(&link, &SerialLink::bytesReceived, [&](const Bytes& b) {
        announced.insert(announced.end(), b.begin(), b.end());
    });
    module.send({0x01, 0x02});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 2; }));
    module.send({0x03});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 3; }));
    EXPECT_EQ(link.readAll(), (Bytes{0x01, 0x02, 0x03}));
    module.send({0x04});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 4; }));
    link.discardPendingInput(); // discarded unread, but the monitor saw it arrive
    module.send({0x05});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 5; }));
    EXPECT_EQ(toHex(announced), "01 02 03 04 05");
}

TEST(SerialLink, APortOpenedToListenReadsButWritesNothing) {
    testing::FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port(), QStringLiteral("19200,N,8,1"), PortAccess::ListenOnly));
    EXPECT_TRUE(link.listensOnly());
    EXPECT_EQ(link.statusText(), module.port() + QStringLiteral(" listening only at 19200,N,8,1"));
    Bytes announced;
    QObject::connect(&link, &SerialLink::bytesReceived, [&](const Bytes& b) {
        announced.insert(announced.end(), b.begin(), b.end());
    });
    QSignalSpy problems(&link, &SerialLink::problem);
    QSignalSpy sent(&link, &SerialLink::bytesSent);
    EXPECT_FALSE(link.write({0x1B, 0x43, 0x4C, 0x00}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0][0].toString(), QStringLiteral("Nothing sent: ") + module.port() +
                                             QStringLiteral(" is open for listening only"));
    EXPECT_EQ(sent.size(), 0);
    module.send({0x1B, 0x49, 0x44});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 3; }));
    EXPECT_EQ(toHex(module.drain(std::chrono::milliseconds(50))), "");
    // Opened again as usual, it writes.
    ASSERT_TRUE(link.open(module.port()));
    EXPECT_FALSE(link.listensOnly());
    EXPECT_TRUE(link.write({0x1B, 0x43, 0x4C, 0x00}));
    EXPECT_EQ(toHex(module.next(4)), "1B 43 4C 00");
}

} // namespace
} // namespace velno

namespace velno {
namespace {

TEST(SerialLink, AFullOutputBufferIsNotAFailure) {
    testing::FakeModule module;
    SerialLink link;
    ASSERT_TRUE(link.open(module.port()));
    QSignalSpy failures(&link, &SerialLink::portFailed);
    // Far more than the driver's buffer holds while nobody reads at the far end.
    module.holdReading(true);
    Bytes big(64 * 1024);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(link.write(big));
    ASSERT_TRUE(link.write({0x1B, 0x43, 0x4C, 0x00}));
    spinFor(100);
    EXPECT_TRUE(link.isOpen());
    EXPECT_EQ(failures.count(), 0);
    // The far end starts reading: every byte arrives, in order.
    module.holdReading(false);
    const Bytes got = module.next(big.size() + 4);
    big.insert(big.end(), {0x1B, 0x43, 0x4C, 0x00});
    EXPECT_EQ(got.size(), big.size());
    EXPECT_TRUE(got == big);
    EXPECT_TRUE(link.isOpen());
}

} // namespace
} // namespace velno
