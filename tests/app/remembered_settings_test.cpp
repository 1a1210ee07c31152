// What the panel keeps from one run to the next, in a settings location of the test's own: a
// chosen port and folder come back after a restart, --reset-settings forgets them, and the
// command line is read (and refused) as the operator typed it.
#include "app/bmp_page.h"
#include "app/command_line.h"
#include "app/language_menu.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/remembered_settings.h"
#include "app/traffic_monitor_dock.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "testing/pty_pair.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// One run of the panel's remembered parts, built and wired as main() does.
struct Run {
    // The members below are built before this body runs, so link, window and panel already exist.
    // The first argument is the program's name, as in main().
    explicit Run(const QStringList& arguments) {
        const velno::CommandLine commandLine = velno::readCommandLine(arguments);
        // A refused command line carries no options; the run then goes on with the defaults.
        options = commandLine.options.value_or(velno::PanelOptions{});
        settings = std::make_unique<velno::RememberedSettings>(options);
        // The result is not looked at: the port need not exist on the machine running the test,
        // and portName is compared even so.
        link.open(settings->startPort(options));
        // The parts only point at members of this Run. They must be filled in before restorePanel,
        // which applies the remembered state to them.
        parts.window = &window;
        parts.link = &link;
        parts.bmpPage = bmp;
        parts.monitor = monitor;
        settings->restorePanel(parts);
    }
    // The end of the run.
    void quit() { settings->rememberPanel(parts); }

    // The order of the members matters: line refers to link, built needs link, line and window,
    // and bmp and monitor are taken from built. The settings are held by pointer because they can
    // be created only once the options are read.
    velno::PanelOptions options;
    std::unique_ptr<velno::RememberedSettings> settings;
    velno::SerialLink link;
    velno::LineOwner line{link};
    velno::MainWindow window;
    velno::Panel built = velno::buildPanel(link, line, window);
    velno::BmpPage* bmp = built.bmp;
    velno::TrafficMonitorDock* monitor = built.monitor;
    velno::PanelParts parts;
};

} // namespace

// The tests share one settings location, which init() empties before each of them.
class RememberedSettingsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir settingsDir;
    QTemporaryDir folder;
    const QStringList panel{QStringLiteral("velno-panel")};

private slots:
    // Runs once, before the first test. The variable must be set before any settings object looks
    // up its location.
    void initTestCase() {
        QVERIFY(settingsDir.isValid());
        QVERIFY(folder.isValid());
        // Never the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
    }
    // Qt Test calls this before every test function, so nothing remembered by one test reaches the
    // next.
    void init() { velno::RememberedSettings().forget(); }

    void chosenPortAndFolderComeBackAfterARestart() {
        // The slave side of the pair stands in for a serial port that can really be opened.
        velno::testing::PtyPair pty;
        QVERIFY(pty.ok());
        const QString port = QString::fromStdString(pty.slavePath());
        {
            // A fresh installation starts on the platform's first serial port.
            Run first(panel);
            QCOMPARE(first.link.portName(), velno::SerialLink::defaultPortName());
            // The operator opens another port and folder, and shows the monitor.
            QVERIFY(first.link.open(port));
            QVERIFY(first.bmp->setFolder(folder.path()));
            QCheckBox* fast = first.window.findChild<QCheckBox*>(QStringLiteral("chkFastDownload"));
            QVERIFY(fast);
            // click() toggles, so the box has to start unchecked for the click to switch it on.
            QVERIFY(!fast->isChecked());
            fast->click();
            QVERIFY(first.bmp->fastDownload());
            first.monitor->show();
            // An unusual width, so that a default width is unlikely to pass for the restored one.
            first.monitor->table()->setColumnWidth(3, 333);
            first.quit();
        }
        {
            Run second(panel);
            QCOMPARE(second.link.portName(), port);
            QVERIFY(second.link.isOpen());
            // Compared as QDir, so that two spellings of the same folder count as equal.
            QCOMPARE(QDir(second.bmp->folder()), QDir(folder.path()));
            // isHidden tells the dock's own state. isVisible would be false as long as the main
            // window is not shown.
            QVERIFY(!second.monitor->isHidden());
            QCOMPARE(second.monitor->table()->columnWidth(3), 333);
            QVERIFY(second.bmp->fastDownload());
            // Unchecked, it stays unchecked.
            second.bmp->setFastDownload(false);
            second.quit();
        }
        {
            // A port named on the command line wins over the remembered one.
            Run named(panel +
                      QStringList{QStringLiteral("--port"), QStringLiteral("/dev/velno-x")});
            // This run ends without quit(), so the named port is not remembered and the next run
            // still finds the state saved by the second.
            QCOMPARE(named.link.portName(), QStringLiteral("/dev/velno-x"));
            QVERIFY(!named.bmp->fastDownload());
        }
        {
            // A port, a folder and a shown monitor are still stored at this point, so the defaults
            // below can only come from the reset.
            Run reset(panel + QStringList{QStringLiteral("--reset-settings")});
            QCOMPARE(reset.link.portName(), velno::SerialLink::defaultPortName());
            QCOMPARE(QDir(reset.bmp->folder()), QDir(QDir::currentPath()));
            QVERIFY(reset.monitor->isHidden());
        }
    }

    void virtualModulePortIsNotRemembered() {
        velno::testing::PtyPair pty;
        QVERIFY(pty.ok());
        const QString port = QString::fromStdString(pty.slavePath());
        {
            Run first(panel);
            QVERIFY(first.link.open(port));
            // The link's port is the virtual module's own at the end of the run, and such a port
            // must not be stored.
            first.parts.virtualPort = port;
            first.quit();
        }
        Run second(panel);
        QCOMPARE(second.link.portName(), velno::SerialLink::defaultPortName());
    }

    void folderThatIsGoneLeavesTheStartingFolder() {
        QString gone;
        {
            // Declared before the Run and so removed after it: the folder still exists when quit()
            // remembers it, and is gone by the second run.
            QTemporaryDir passing;
            gone = passing.path();
            Run first(panel);
            QVERIFY(first.bmp->setFolder(gone));
            first.quit();
        }
        Run second(panel);
        QCOMPARE(QDir(second.bmp->folder()), QDir(QDir::currentPath()));
    }

    // The language: the command line's, else the one chosen in View > Language (from the next
    // start), else the system's.
    void languageChosenInTheMenuComesBackAndTheCommandLineWins() {
        {
            Run first(panel);
            // Nothing has been chosen and no option given, so the system's language is used.
            QCOMPARE(first.settings->startLanguage(first.options), velno::systemLanguage());
            // The menu must be added first, since its actions are looked up by object name below.
            velno::addLanguageMenu(first.window.viewMenu(), *first.settings);
            auto* korean = first.window.findChild<QAction*>(QStringLiteral("language_ko"));
            QVERIFY(korean);
            korean->trigger();
            QVERIFY(korean->isChecked());
            QVERIFY(!first.window.findChild<QAction*>(QStringLiteral("language_en"))->isChecked());
            first.quit();
        }
        {
            Run second(panel);
            QCOMPARE(second.settings->startLanguage(second.options), velno::Language::Korean);
            velno::addLanguageMenu(second.window.viewMenu(), *second.settings);
            QVERIFY(second.window.findChild<QAction*>(QStringLiteral("language_ko"))->isChecked());
        }
        // Korean is still remembered here, so English can only come from the command line.
        Run named(panel + QStringList{QStringLiteral("--language"), QStringLiteral("en")});
        QCOMPARE(named.settings->startLanguage(named.options), velno::Language::English);
    }

    // Written through the safe writer: a link put at the file's name after the start is replaced
    // as a name, the file it points to untouched; a write that cannot happen says so.
    void aLinkAtTheNameIsReplacedAndAFailedWriteIsTold() {
        QTemporaryDir dir;
        // The VELNO folder does not exist yet; the first write has to create it.
        const QString file = dir.filePath(QStringLiteral("VELNO/velno-panel.conf"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::WriteOnly));
            v.write("keep\n");
        }
        // Given its own file, so the shared settings location plays no part in this test.
        velno::RememberedSettings settings({}, file);
        settings.rememberLanguage(velno::Language::Korean);
        QVERIFY(settings.notice().isEmpty());
        // Succeeds only if the first write really created the file. The link then takes over its
        // name while the settings object is already in use.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(victim, file));
        settings.rememberLanguage(velno::Language::English);
        QVERIFY(!QFileInfo(file).isSymLink());
        {
            QFile v(victim);
            QVERIFY(v.open(QIODevice::ReadOnly));
            QCOMPARE(v.readAll(), QByteArray("keep\n"));
        }
        // A new object reads the file afresh, which shows that the second language went to the
        // file and not just into memory.
        QCOMPARE(velno::RememberedSettings({}, file).language(), velno::Language::English);

        // The folder gone and a file in its place: nothing written, and the notice says why.
        QVERIFY(QDir(dir.filePath(QStringLiteral("VELNO"))).removeRecursively());
        {
            // A plain file now has the folder's name, so the folder cannot be created again and
            // the write must fail.
            QFile blocker(dir.filePath(QStringLiteral("VELNO")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        settings.rememberLanguage(velno::Language::Korean);
        // Only the beginning is compared, because the reason after it depends on the system.
        QVERIFY2(settings.notice().startsWith(QStringLiteral("Settings not written: ")),
                 qPrintable(settings.notice()));
    }

    // Each row runs commandLine() once. The arguments leave out the program's name, which
    // commandLine() puts in front.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<velno::Language>("language");
        const QString help = QStringLiteral("\nTry 'velno-panel --help'\n");
        const QString koreanHelp = QStringLiteral("\n'velno-panel --help'를 실행해 보십시오\n");
        // Korean, as the refusal reads when the system or --language chooses it.
        QTest::newRow("stray argument, Korean")
            << QStringList{QStringLiteral("COM3")} << 2
            << QStringLiteral("velno-panel: 예상하지 못한 인수 'COM3'") + koreanHelp
            << velno::Language::Korean;
        QTest::newRow("port and simulator, Korean")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/ttyS1"),
                           QStringLiteral("--simulator")}
            << 2
            << QStringLiteral("velno-panel: --port와 --simulator는 함께 쓸 수 없습니다: 가상 "
                              "모듈은 자기 포트를 씁니다") +
                   koreanHelp
            << velno::Language::Korean;
        QTest::newRow("stray argument")
            << QStringList{QStringLiteral("COM3")} << 2
            << QStringLiteral("velno-panel: unexpected argument 'COM3'") + help
            << velno::Language::English;
        // Only the unknown option is named in the message, not the value that follows it.
        QTest::newRow("unknown long option")
            << QStringList{QStringLiteral("--baud"), QStringLiteral("9600")} << 2
            << QStringLiteral("velno-panel: unknown option '--baud'") + help
            << velno::Language::English;
        QTest::newRow("unknown short option")
            << QStringList{QStringLiteral("-x")} << 2
            << QStringLiteral("velno-panel: unknown option '-x'") + help
            << velno::Language::English;
        QTest::newRow("port and simulator")
            << QStringList{QStringLiteral("--port"), QStringLiteral("/dev/ttyS1"),
                           QStringLiteral("--simulator")}
            << 2
            << QStringLiteral("velno-panel: --port and --simulator exclude each other: the "
                              "virtual module has its own port") +
                   help
            << velno::Language::English;
        // The capital letter and full stop come from Qt's own command line parser, whose message
        // is passed on after the program's name.
        QTest::newRow("port without a name")
            << QStringList{QStringLiteral("--port")} << 2
            << QStringLiteral("velno-panel: Missing value after '--port'.") + help
            << velno::Language::English;
        QTest::newRow("language neither en nor ko")
            << QStringList{QStringLiteral("--language"), QStringLiteral("de")} << 2
            << QStringLiteral("velno-panel: --language: expected en or ko, got 'de'") + help
            << velno::Language::English;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(velno::Language, language);
        // The language applies to the whole process. It is set back right after the call and
        // before the checks, because a failed check returns at once and would leave Korean on for
        // the next row.
        velno::useLanguage(language);
        const velno::CommandLine line = velno::readCommandLine(panel + arguments);
        velno::useLanguage(velno::Language::English);
        // No options means that the panel must not start; the exit code and the output say how it
        // ends instead.
        QVERIFY(!line.options);
        QCOMPARE(line.exitCode, exitCode);
        QVERIFY(line.toStandardError);
        QCOMPARE(line.output, output);
    }

    void commandLineThatStarts() {
        // "-platform offscreen" is one of Qt's own options. It has to pass without being refused
        // as unknown, unlike "-x" in the table above.
        const velno::CommandLine line = velno::readCommandLine(
            panel + QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                QStringLiteral("--simulator"), QStringLiteral("--reset-settings")});
        QVERIFY(line.options);
        QVERIFY(line.options->simulator);
        QVERIFY(line.options->resetSettings);
        QVERIFY(line.options->port.isEmpty());

        const velno::CommandLine helped =
            velno::readCommandLine(panel + QStringList{QStringLiteral("--help")});
        // Help does not start the panel either, but it is no error: exit code 0, and the text does
        // not go to standard error.
        QVERIFY(!helped.options);
        QCOMPARE(helped.exitCode, 0);
        QVERIFY(!helped.toStandardError);
        QVERIFY(helped.output.startsWith(QStringLiteral("Usage: velno-panel [options]")));
        QVERIFY(helped.output.contains(QStringLiteral("--reset-settings")));
    }
};

QTEST_MAIN(RememberedSettingsTest)
#include "remembered_settings_test.moc"
