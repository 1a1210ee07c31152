// The panel started on a hostile settings file: a link, a FIFO, a device or a folder where the
// file should be, a read-only file, a window place off every screen, a remembered port name with
// control bytes. Each time the real program starts (a read that blocks for ever is caught by the
// bound on waiting for its first words), says on its status line (and on standard error) what it
// passed over, changes no file outside its settings folder and leaves no lock file.
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <ostream>

namespace {

constexpr int kStartBoundMs = 60000;

// A block as QWidget::saveGeometry() writes it: magic, version 3.0, the frame and the normal
// rectangles, screen, maximized, full screen, the screen's width, the geometry.
QByteArray savedGeometry(const QRect& rect) {
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << rect << rect << qint32(0) << quint8(0)
        << quint8(0) << qint32(800) << rect;
    return block;
}

QRect normalGeometry(const QByteArray& block) {
    QDataStream in(block);
    in.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    QRect frame, normal;
    in >> magic >> major >> minor >> frame >> normal;
    return normal;
}

// Every name in the folders where serial ports' lock files go that holds a control character.
QStringList lockFilesWithControlBytes(const QString& tmp) {
    QStringList found;
    for (const QString& folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock"), tmp})
        for (const QString& name :
             QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden))
            for (QChar c : name)
                if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                    found << folder + QLatin1Char('/') + name;
                    break;
                }
    return found;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct Place {
    QString config;  // XDG_CONFIG_HOME
    QString folder;  // config/VELNO
    QString file;    // the settings file
    QString outside; // a folder of other files the panel must not touch
    QString victim;  // a file in it
};

struct Case {
    const char* what;
    std::function<bool(const Place&)> plant; // false: cannot be planted here (skipped)
    const char* notice;                      // part of what the panel says it passed over
    std::function<void(const Place&)> check; // what must hold after the run
};

void writeSettings(const QString& file, const QString& key, const QVariant& value) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

const Case kCases[] = {
    {"link to another file",
     [](const Place& p) { return ::symlink(qPrintable(p.victim), qPrintable(p.file)) == 0; },
     "is a symbolic link",
     [](const Place& p) { EXPECT_EQ(QFileInfo(p.file).symLinkTarget(), p.victim); }},
    {"dangling link",
     [](const Place& p) {
         return ::symlink(qPrintable(p.outside + "/made-by-panel"), qPrintable(p.file)) == 0;
     },
     "is a symbolic link",
     [](const Place& p) { EXPECT_FALSE(QFileInfo::exists(p.outside + "/made-by-panel")); }},
    {"FIFO", [](const Place& p) { return ::mkfifo(qPrintable(p.file), 0600) == 0; }, "is a FIFO",
     [](const Place& p) {
         struct stat st {};
         ASSERT_EQ(::lstat(qPrintable(p.file), &st), 0);
         EXPECT_TRUE(S_ISFIFO(st.st_mode));
     }},
    {"folder", [](const Place& p) { return QDir().mkdir(p.file); }, "is a folder",
     [](const Place& p) { EXPECT_TRUE(QDir(p.file).isEmpty()); }},
    {"device",
     [](const Place& p) {
         // The null device's numbers; only root may make a device.
         return ::mknod(qPrintable(p.file), S_IFCHR | 0600, makedev(1, 3)) == 0;
     },
     "is a device", [](const Place&) {}},
    {"settings folder a link",
     [](const Place& p) {
         return QDir().rmdir(p.folder) &&
                ::symlink(qPrintable(p.outside), qPrintable(p.folder)) == 0;
     },
     "is a symbolic link",
     [](const Place& p) { EXPECT_FALSE(QFileInfo::exists(p.outside + "/velno-panel.conf")); }},
    {"read-only",
     [](const Place& p) {
         writeSettings(p.file, QStringLiteral("bmp/folder"), p.outside);
         return ::chmod(qPrintable(p.file), 0444) == 0;
     },
     "are read-only",
     [](const Place& p) {
         QSettings kept(p.file, QSettings::IniFormat);
         EXPECT_EQ(kept.allKeys(), QStringList{QStringLiteral("bmp/folder")});
     }},
    {"huge geometry",
     [](const Place& p) {
         writeSettings(p.file, QStringLiteral("windows/panel"),
                       savedGeometry(QRect(0, 0, 100000, 100000)));
         return true;
     },
     "window place passed over: 100000×100000 at 0,0",
     [](const Place& p) {
         const QRect kept = normalGeometry(
             QSettings(p.file, QSettings::IniFormat).value("windows/panel").toByteArray());
         EXPECT_LT(kept.width(), 5000);
         EXPECT_LT(kept.height(), 5000);
     }},
    {"negative geometry",
     [](const Place& p) {
         writeSettings(p.file, QStringLiteral("windows/panel"),
                       savedGeometry(QRect(-50000, -40000, 640, 480)));
         return true;
     },
     "window place passed over: 640×480 at -50000,-40000",
     [](const Place& p) {
         const QRect kept = normalGeometry(
             QSettings(p.file, QSettings::IniFormat).value("windows/panel").toByteArray());
         EXPECT_GT(kept.x(), -1000);
         EXPECT_GT(kept.y(), -1000);
     }},
    {"port name with control bytes and NUL",
     [](const Place& p) {
         writeSettings(p.file, QStringLiteral("line/port"),
                       QString::fromLatin1("/dev/\x1b[31mtty\n\0X", 16));
         return true;
     },
     "Remembered port passed over: /dev/\\x1B[31mtty\\n\\x00X is not open",
     [](const Place& p) {
         EXPECT_NE(QSettings(p.file, QSettings::IniFormat).value("line/port").toString(),
                   QString::fromLatin1("/dev/\x1b[31mtty\n\0X", 16));
     }},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class PanelSettingsTest : public ::testing::TestWithParam<Case> {};

TEST_P(PanelSettingsTest, StartsOnWhatItCanUseAndSaysWhatItPassedOver) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Place place;
    place.config = dir.filePath(QStringLiteral("config"));
    place.folder = place.config + QStringLiteral("/VELNO");
    place.file = place.folder + QStringLiteral("/velno-panel.conf");
    place.outside = dir.filePath(QStringLiteral("outside"));
    place.victim = place.outside + QStringLiteral("/victim");
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    for (const QString& folder : {place.folder, place.outside, tmp, dir.filePath("home")})
        ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile victim(place.victim);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("root:x:0:0:root:/root:/bin/bash\n");
    }
    if (!c.plant(place))
        GTEST_SKIP() << "cannot plant " << c.what << " here";
    const QStringList outsideBefore = QDir(place.outside).entryList(QDir::AllEntries);
    const QStringList locksBefore = lockFilesWithControlBytes(tmp);

    QProcess panel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), place.config);
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    panel.setProcessEnvironment(env);
    panel.setProcessChannelMode(QProcess::MergedChannels);
    panel.setStandardInputFile(QProcess::nullDevice());
    panel.start(QStringLiteral(VELNO_PANEL_PATH), {});
    ASSERT_TRUE(panel.waitForStarted(kStartBoundMs));
    // Its first words: what it passed over, told once the settings have been read.
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    const auto heard = [&] { return said.contains(c.notice) && said.endsWith('\n'); };
    while (!heard() && panel.state() == QProcess::Running && waited.elapsed() < kStartBoundMs) {
        panel.waitForReadyRead(1000);
        said += panel.readAll();
    }
    const bool started = heard();
    ::kill(static_cast<pid_t>(panel.processId()), SIGTERM);
    const bool ended = panel.waitForFinished(kStartBoundMs);
    said += panel.readAll();
    if (!ended)
        panel.kill();
    ASSERT_TRUE(started) << "the panel did not get past its settings: " << said.toStdString();
    EXPECT_TRUE(ended);

    EXPECT_EQ(QDir(place.outside).entryList(QDir::AllEntries), outsideBefore);
    EXPECT_EQ(contents(place.victim), QByteArray("root:x:0:0:root:/root:/bin/bash\n"));
    EXPECT_EQ(lockFilesWithControlBytes(tmp), locksBefore);
    c.check(place);
}

INSTANTIATE_TEST_SUITE_P(Hostile, PanelSettingsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
