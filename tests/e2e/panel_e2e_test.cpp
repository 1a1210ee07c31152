// velno-panel --port on one end of a pseudo-terminal, velno-sim on the other: a click on the
// Graphic page's LINE button draws the line on the module's screen.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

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
    QString window;
    const bool mapped = QTest::qWaitFor(
        [&] {
            const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), title});
            window = ids.split(QLatin1Char('\n')).first();
            return !window.isEmpty();
        },
        timeoutMs);
    return mapped ? window : QString();
}

// What the X server shows of a window.
QImage grab(const QString& window) {
    return QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
}

// Waits until the window shows something other than `before` and has settled there: two grabs
// in a row alike. The new picture, or a null image when it never changed.
QImage waitForNewPicture(const QString& window, const QImage& before, int timeoutMs) {
    QImage last = before;
    QImage settled;
    const bool changed = QTest::qWaitFor(
        [&] {
            const QImage now = grab(window);
            if (now != before && now == last)
                settled = now;
            last = now;
            return !settled.isNull();
        },
        timeoutMs);
    return changed ? settled : QImage();
}

// Waits until the module's log of commands holds `line`.
bool waitForLogged(const QString& log, const QByteArray& line, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) && file.readAll().split('\n').contains(line);
        },
        timeoutMs);
}

bool isDark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

TEST(PanelEndToEnd, AClickOnLineDrawsOnTheVirtualModule) {
    // The test reads the X server's pictures of the panel's window.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "panel_e2e_test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    const QString screenshot = dir.filePath(QStringLiteral("screen.png"));
    const QString log = dir.filePath(QStringLiteral("commands.log"));

    QProcess sim;
    sim.start(QStringLiteral(VELNO_SIM_PATH),
              {QStringLiteral("--headless"), QStringLiteral("--screenshot"), screenshot,
               QStringLiteral("--log"), log});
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

    // Text -> System -> Graphic, as an operator would with the keyboard, each page judged shown
    // when the window's picture has changed and settled.
    QImage shown = waitForNewPicture(window, QImage(), 5000);
    ASSERT_FALSE(shown.isNull()) << "the window never showed a picture";
    for (const char* page : {"System", "Graphic"}) {
        xdotool({QStringLiteral("key"), QStringLiteral("--window"), window,
                 QStringLiteral("ctrl+Tab")});
        shown = waitForNewPicture(window, shown, 5000);
        ASSERT_FALSE(shown.isNull()) << "the " << page << " page never showed";
    }
    // LINE stands at 2040 + 240 + 240 twips from the left of the designed area and 480 + 360 +
    // 480 from its top, 1575 × 375 twips large: its middle is at (220, 100) pixels at 96 DPI,
    // below the menu bar (about 20 pixels; the button's height leaves room either way).
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("220"),
             QStringLiteral("122"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitForLogged(log, "LI 30 10 300 200", 10000)) << "the module never drew the line";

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
