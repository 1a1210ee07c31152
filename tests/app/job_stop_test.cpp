// The window's one Stop: Escape on every page, the screen panel's Stop and the pages' own Stops
// end a running demonstration or script, and Exit during either ends it before the window closes,
// the settings kept.
#include "app/bmp_page.h"
#include "app/demo_runner.h"
#include "app/job_stop.h"
#include "app/remembered_settings.h"
#include "app/script_run_controller.h"
#include "testing/hex.h"
#include "tests/app/pages_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using velno::toHex;
using namespace std::chrono_literals;

namespace {

enum class Job { Demonstration, Script };

} // namespace

Q_DECLARE_METATYPE(Job)

class JobStopTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

    QTemporaryDir dir;
    QTemporaryDir settingsDir;

    QPushButton* button(const char* name) {
        return p->find<QPushButton>(QString::fromLatin1(name));
    }
    velno::DemoRunner* demos() { return p->panel.demoRunner.get(); }
    velno::ScriptRunController* scripts() { return p->panel.scripts.get(); }
    bool jobRuns(Job job) {
        return job == Job::Demonstration ? demos()->running() : scripts()->running();
    }

    // Starts `job` and waits for its first bytes on the wire.
    void start(Job job) {
        if (job == Job::Demonstration) {
            // Line Graphic Demo: a CL, then one LINE a cycle, 201 cycles.
            p->click(QStringLiteral("Command42"));
            QTRY_VERIFY(demos()->running());
            QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        } else {
            const QString path = dir.filePath(QStringLiteral("long.velno"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("CL 0\nwait 60s\nCL 1\n");
            file.close();
            QVERIFY(scripts()->runScript(path));
            QCOMPARE(toHex(module->next(4)), std::string("1B 43 4C 00"));
        }
        QVERIFY(jobRuns(job));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(settingsDir.isValid());
        // Never the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
    }
    void init() {
        velno::RememberedSettings().forget();
        QVERIFY(openPanel());
        p->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p->window));
    }
    void cleanup() { closePanel(); }

    void nothingToStopWhenIdle() {
        QAction* stop = p->panel.stop->action();
        QVERIFY(!stop->isEnabled());
        QVERIFY(!button("cmdStopJob")->isEnabled());
        QVERIFY(!p->panel.stop->stop());
        // Escape then does what it did before: nothing goes out.
        QTest::keyClick(&p->window, Qt::Key_Escape);
        QCOMPARE(sent(20ms), QString());
    }

    void escapeOnEveryPageStopsTheRunningJob_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<int>("page");
        const char* pages[] = {"Text", "System", "Graphic", "Data", "BMP"};
        for (int page = 0; page < velno::MainWindow::kPageCount; ++page) {
            QTest::addRow("demonstration, %s page", pages[page]) << Job::Demonstration << page;
            QTest::addRow("script, %s page", pages[page]) << Job::Script << page;
        }
    }
    void escapeOnEveryPageStopsTheRunningJob() {
        QFETCH(Job, job);
        QFETCH(int, page);
        start(job);
        p->window.showPage(page);
        QVERIFY(p->panel.stop->action()->isEnabled());
        // The screen panel's Stop is usable beside every page; so is Exit.
        QVERIFY(button("cmdStopJob")->isEnabled());
        QVERIFY(button("Command2")->isEnabled());
        QVERIFY(!button("Command3")->isEnabled());
        // Escape where the focus happens to be on the page.
        p->window.page(page)->setFocus();
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &p->window;
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!jobRuns(job));
        QTRY_VERIFY(!p->line.busy());
        // Ended: nothing follows the cycle or the step under way, and the controls are back.
        module->drain(60ms);
        QCOMPARE(sent(60ms), QString());
        QVERIFY(!p->panel.stop->action()->isEnabled());
        QVERIFY(!button("cmdStopJob")->isEnabled());
        QVERIFY(button("Command3")->isEnabled());
    }

    // The demonstrations' own Stops and the screen panel's end any job, whichever page started it.
    void everyStopButtonStopsEveryJob_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<QString>("stop");
        for (const char* stop : {"cmdStopJob", "cmdStopTextDemo", "cmdStopGraphicDemo"}) {
            QTest::addRow("demonstration, %s", stop) << Job::Demonstration << QString(stop);
            QTest::addRow("script, %s", stop) << Job::Script << QString(stop);
        }
    }
    void everyStopButtonStopsEveryJob() {
        QFETCH(Job, job);
        QFETCH(QString, stop);
        start(job);
        QVERIFY2(p->find<QPushButton>(stop)->isEnabled(), qPrintable(stop));
        p->click(stop);
        QTRY_VERIFY(!jobRuns(job));
        QTRY_VERIFY(!p->find<QPushButton>(stop)->isEnabled());
    }

    void exitDuringAJobStopsItAndKeepsTheSettings_data() {
        QTest::addColumn<Job>("job");
        QTest::newRow("demonstration") << Job::Demonstration;
        QTest::newRow("script") << Job::Script;
    }
    void exitDuringAJobStopsItAndKeepsTheSettings() {
        QFETCH(Job, job);
        velno::RememberedSettings remembered;
        velno::PanelParts parts;
        parts.window = &p->window;
        parts.link = &p->link;
        parts.bmpPage = p->panel.bmp;
        parts.monitor = p->panel.monitor;
        QVERIFY(p->panel.bmp->setFolder(dir.path()));
        start(job);
        QPushButton* exit = button("Command2");
        QVERIFY(exit->isEnabled());
        QTest::mouseClick(exit, Qt::LeftButton);
        // Closed at once, the line idle and the port shut before another byte.
        QVERIFY(!p->window.isVisible());
        QVERIFY(!p->line.busy());
        QVERIFY(!p->link.isOpen());
        QTRY_VERIFY(!jobRuns(job));
        module->drain(60ms);
        QCOMPARE(sent(60ms), QString());
        // main() keeps the settings once the event loop has ended after the window closed.
        remembered.rememberPanel(parts);

        velno::MainWindow again;
        velno::SerialLink link;
        velno::LineOwner line{link};
        velno::Panel panel = velno::buildPanel(link, line, again);
        velno::PanelParts next;
        next.window = &again;
        next.link = &link;
        next.bmpPage = panel.bmp;
        next.monitor = panel.monitor;
        velno::RememberedSettings().restorePanel(next);
        QCOMPARE(QDir(panel.bmp->folder()), QDir(dir.path()));
    }
};

QTEST_MAIN(JobStopTest)
#include "job_stop_test.moc"
