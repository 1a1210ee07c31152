// The panel program ended by a signal, as a desktop session logging out or `kill` ends it: it
// ends the way its Exit does, sends nothing, and keeps what the run chose (the port and the BMP
// folder), so that both come back on the next start. The real program on the offscreen
// platform, with a settings place of the test's own and a pseudo-terminal for its port.
#include "testing/pty_pair.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <iostream>

namespace {

using namespace std::chrono_literals;

constexpr int kStartBoundMs = 60000;

// Where the panel keeps its settings under XDG_CONFIG_HOME.
QString settingsPath(const QString& config) {
    return config + QStringLiteral("/VELNO/velno-panel.conf");
}

// The files the process holds open, by the paths they lead to.
QStringList openFiles(qint64 pid) {
    QStringList paths;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        paths << fd.symLinkTarget();
    return paths;
}

class Panel {
public:
    Panel(const QTemporaryDir& dir, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        process.setProcessEnvironment(env);
        // Its output is kept, and shown should it not end as it should.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(VELNO_PANEL_PATH), arguments);
    }
    ~Panel() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Waits until the panel holds a file open whose path `wanted` accepts: its port is open.
    bool waitForPort(const std::function<bool(const QString&)>& wanted) {
        if (!process.waitForStarted(kStartBoundMs))
            return false;
        return QTest::qWaitFor(
            [&] {
                const QStringList open = openFiles(process.processId());
                return std::any_of(open.begin(), open.end(), wanted);
            },
            kStartBoundMs);
    }

    // Sends `signal` and waits for the program to end; true when it ended by itself, with 128 and
    // the signal, as a shell tells a stop by that signal.
    bool endBy(int signal) {
        ::kill(static_cast<pid_t>(process.processId()), signal);
        const bool ended = process.waitForFinished(kStartBoundMs) &&
                           process.exitStatus() == QProcess::NormalExit &&
                           process.exitCode() == 128 + signal;
        if (!ended)
            std::cerr << "velno-panel: " << process.readAll().toStdString() << "\n";
        return ended;
    }

    QProcess process;
};

struct Case {
    const char* what;
    int signal;
    bool simulator; // with the virtual module and its screen window open as well
};

class PanelSignalsTest : public ::testing::TestWithParam<Case> {};

TEST_P(PanelSignalsTest, EndsAsExitDoesAndKeepsThePortAndTheFolder) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString pictures = dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
    velno::testing::PtyPair line;
    ASSERT_TRUE(line.ok());
    const QString port = QString::fromStdString(line.slavePath());

    // The folder is chosen through the settings the panel starts from.
    {
        QSettings before(settingsPath(config), QSettings::IniFormat);
        before.setValue(QStringLiteral("bmp/folder"), pictures);
        before.sync();
    }
    const QStringList arguments = c.simulator ? QStringList{QStringLiteral("--simulator")}
                                              : QStringList{QStringLiteral("--port"), port};
    {
        Panel panel(dir, arguments);
        // With the virtual module the panel opens the module's pseudo-terminal instead.
        ASSERT_TRUE(panel.waitForPort([&](const QString& path) {
            return c.simulator ? path.startsWith(QStringLiteral("/dev/pts/")) : path == port;
        }));
        // Only what the panel keeps at its end can bring the port and the folder back now.
        ASSERT_TRUE(QFile::remove(settingsPath(config)));
        EXPECT_TRUE(panel.endBy(c.signal));
    }
    EXPECT_TRUE(line.drain(50ms).empty()) << "the panel sent something on its way out";

    QSettings after(settingsPath(config), QSettings::IniFormat);
    EXPECT_EQ(QDir::cleanPath(after.value(QStringLiteral("bmp/folder")).toString()),
              QDir::cleanPath(pictures));
    EXPECT_FALSE(after.value(QStringLiteral("windows/panel")).toByteArray().isEmpty());
    if (c.simulator) {
        // The virtual module's port lives for one run; its screen's dock place and size are
        // kept.
        EXPECT_FALSE(after.contains(QStringLiteral("line/port")));
        EXPECT_FALSE(after.value(QStringLiteral("windows/panelDocks")).toByteArray().isEmpty());
        EXPECT_TRUE(after.contains(QStringLiteral("moduleScreen/scale")));
        return;
    }
    EXPECT_EQ(after.value(QStringLiteral("line/port")).toString(), port);

    // The next start, with no port named: the one chosen last time opens.
    Panel again(dir, {});
    EXPECT_TRUE(again.waitForPort([&](const QString& path) { return path == port; }));
    EXPECT_TRUE(again.endBy(SIGTERM));
    QSettings last(settingsPath(config), QSettings::IniFormat);
    EXPECT_EQ(QDir::cleanPath(last.value(QStringLiteral("bmp/folder")).toString()),
              QDir::cleanPath(pictures));
    EXPECT_EQ(last.value(QStringLiteral("line/port")).toString(), port);
}

// The statuses the panel gives without a signal: its help ends with the table of them all.
TEST(PanelExitStatus, HelpIsZeroAndABadOptionIsTwo) {
    const struct {
        const char* what;
        QStringList args;
        int status;
        bool output; // whether the help is printed on the standard output
    } cases[] = {
        {"--help", {QStringLiteral("--help")}, 0, true},
        {"an unknown option", {QStringLiteral("--bogus")}, 2, false},
        {"a port option without its name", {QStringLiteral("--port")}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(QStringLiteral(VELNO_PANEL_PATH), c.args);
        ASSERT_TRUE(process.waitForFinished(kStartBoundMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        if (c.output) {
            EXPECT_EQ(err, "");
            EXPECT_TRUE(out.endsWith(
                "\nExit status:\n"
                "  0    done\n"
                "  1    the module did not answer, an exchange failed, or a\n"
                "       file could not be written\n"
                "  2    usage or bad input (a missing file included); nothing was sent\n"
                "  3    the port could not be opened\n"
                "  128+N  stopped by signal N: 130 Ctrl-C, 143 SIGTERM, 129 SIGHUP\n"))
                << out.toStdString();
        } else {
            EXPECT_EQ(out, "");
            EXPECT_TRUE(err.startsWith("velno-panel: ")) << err.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, PanelSignalsTest,
                         ::testing::Values(Case{"SIGTERM", SIGTERM, false},
                                           Case{"SIGINT", SIGINT, false},
                                           Case{"SIGHUP", SIGHUP, false},
                                           Case{"SIGTERM with the virtual module", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

} // namespace
