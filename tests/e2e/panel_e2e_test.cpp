// velno-panel --port on one end of a pseudo-terminal, velno-sim on the other: a click on the
// Graphic page's LINE button draws the line on the module's screen.
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(XDOTOOL_PATH), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The panel's window, once it is mapped.
QString waitForWindow(const QString& title, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), title});
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).first();
        QThread::msleep(100);
    }
    return {};
}

bool isDark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

TEST(PanelEndToEnd, AClickOnLineDrawsOnTheVirtualModule) {
    QTemporaryDir dir;
    const QString screenshot = dir.filePath(QStringLiteral("screen.png"));

    QProcess sim;
    sim.start(QStringLiteral(VELNO_SIM_PATH),
              {QStringLiteral("--headless"), QStringLiteral("--screenshot"), screenshot});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    const QString pty = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(pty.startsWith(QStringLiteral("/dev/"))) << pty.toStdString();

    QProcess panel;
    panel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    panel.start(QStringLiteral(VELNO_PANEL_PATH), {QStringLiteral("--port"), pty});
    ASSERT_TRUE(panel.waitForStarted(5000));
    const QString window = waitForWindow(QStringLiteral("VELNO Mostrel"), 15000);
    ASSERT_FALSE(window.isEmpty()) << "the panel's window never appeared";
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    // Text -> System -> Graphic, as an operator would with the keyboard.
    xdotool({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+Tab"),
             QStringLiteral("ctrl+Tab")});
    QThread::msleep(300);
    // LINE stands at 2040 + 240 + 240 twips from the left of the designed area and 480 + 360 +
    // 480 from its top, 1575 × 375 twips large: its middle is at (220, 100) pixels at 96 DPI,
    // below the menu bar (about 20 pixels; the button's height leaves room either way).
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("220"),
             QStringLiteral("122"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);

    panel.terminate();
    panel.waitForFinished(5000);
    ::kill(static_cast<pid_t>(sim.processId()), SIGTERM);
    ASSERT_TRUE(sim.waitForFinished(10000));

    QImage image(screenshot);
    ASSERT_FALSE(image.isNull()) << "velno-sim wrote no screenshot";
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_TRUE(isDark(image, 30, 10));
    EXPECT_TRUE(isDark(image, 300, 200));
    EXPECT_TRUE(isDark(image, 165, 105)); // the middle of the line
    EXPECT_FALSE(isDark(image, 300, 10));
    EXPECT_FALSE(isDark(image, 30, 200));
}

} // namespace
