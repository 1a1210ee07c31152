#include "app/panel_builder.h"

#include "app/bmp_page.h"
#include "app/command_help.h"
#include "app/data_page.h"
#include "app/demo_controller.h"
#include "app/demo_runner.h"
#include "app/designer/screen_designer.h"
#include "app/graphic_page.h"
#include "app/job_stop.h"
#include "app/listen_mode.h"
#include "app/main_window.h"
#include "app/port_menu.h"
#include "app/screen_panel.h"
#include "app/script_run_controller.h"
#include "app/system_page.h"
#include "app/text_page.h"
#include "app/traffic_monitor_dock.h"
#include "demos/panel_random.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace velno {

namespace {

// Closing the window (Exit, the title bar, the desktop) stops whatever job runs as Stop does,
// then ends what runs on the line at once and closes the port, before anything else could write
// another byte.
class EndLineOnClose : public QObject {
public:
    EndLineOnClose(LineOwner& line, JobStop& stop, QObject* parent)
        : QObject(parent), line_(line), stop_(stop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            stop_.stop();
            line_.shutdown();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    LineOwner& line_;
    JobStop& stop_;
};

} // namespace

Panel::Panel() = default;
Panel::Panel(Panel&&) noexcept = default;
Panel& Panel::operator=(Panel&&) noexcept = default;
Panel::~Panel() = default;

Panel buildPanel(SerialLink& link, LineOwner& line, MainWindow& window) {
    Panel panel;
    panel.screenPanel = new ScreenPanel(line);
    window.setScreenPanel(panel.screenPanel);

    // The command pages: Text, System, Graphic, Data (tabs 0 to 3).
    panel.text = new TextPage(line);
    panel.system = new SystemPage(line);
    panel.graphic = new GraphicPage(line);
    panel.data = new DataPage(line);
    window.setPage(0, panel.text, TextPage::kWidthTwips, TextPage::kHeightTwips);
    window.setPage(1, panel.system, SystemPage::kWidthTwips, SystemPage::kHeightTwips);
    window.setPage(2, panel.graphic, GraphicPage::kWidthTwips, GraphicPage::kHeightTwips);
    window.setPage(3, panel.data, DataPage::kWidthTwips, DataPage::kHeightTwips);

    // The BMP page (tab 4): direct print, print by number, image ROM download.
    panel.bmp = new BmpPage(line);
    window.setPage(4, panel.bmp, BmpPage::kWidthTwips, BmpPage::kHeightTwips);

    // The demonstrations: one runner, started from the Text and Graphic pages' buttons.
    panel.random = std::make_unique<PanelRandom>();
    panel.demoRunner = std::make_unique<DemoRunner>(line, *panel.random);
    panel.demos = std::make_unique<DemoController>(*panel.demoRunner);
    const auto& textDemos = panel.text->demoButtons();
    QPushButton* textStop = panel.demos->addGroup({{textDemos[0], DemoKind::TextDemo1},
                                                   {textDemos[1], DemoKind::TextDemo2},
                                                   {textDemos[2], DemoKind::TextDemo3}},
                                                  QStringLiteral("cmdStopTextDemo"));
    const auto& graphicDemos = panel.graphic->demoButtons();
    QPushButton* graphicStop = panel.demos->addGroup({{graphicDemos[0], DemoKind::LineGraphic},
                                                      {graphicDemos[1], DemoKind::BoxGraphic},
                                                      {graphicDemos[2], DemoKind::CircleGraphic},
                                                      {graphicDemos[3], DemoKind::EllipseGraphic}},
                                                     QStringLiteral("cmdStopGraphicDemo"));

    // Port menu, traffic monitor, scripts.
    panel.portMenu = new PortMenu(line);
    window.setPortMenu(panel.portMenu);
    QObject::connect(panel.demos.get(), &DemoController::statusMessage, &window,
                     &MainWindow::showMessage);
    QObject::connect(panel.portMenu, &PortMenu::message, &window, &MainWindow::showMessage);
    QObject::connect(panel.text, &TextPage::findRateWanted, panel.portMenu, &PortMenu::findRate);
    panel.monitor = new TrafficMonitorDock(link);
    panel.monitor->setLineOwner(&line);
    window.setTrafficMonitor(panel.monitor);
    QObject::connect(panel.monitor, &TrafficMonitorDock::message, &window,
                     &MainWindow::showMessage);
    panel.listen = std::make_unique<ListenMode>(line, window);
    QObject::connect(panel.portMenu, &PortMenu::listenRequested, panel.listen.get(),
                     [&window, &link, listen = panel.listen.get()](const QString& port) {
                         listen->start(port);
                         window.showMessage(link.statusText());
                     });
    QObject::connect(panel.portMenu, &PortMenu::stopListeningRequested, panel.listen.get(),
                     [&window, &link, listen = panel.listen.get()] {
                         listen->stop();
                         window.showMessage(link.statusText());
                     });
    // The screen designer, sending through the same line; its flash images are those of the
    // BMP page's folder.
    panel.designer = new ScreenDesignerDock(&link, &line);
    window.setScreenDesigner(panel.designer);
    QObject::connect(panel.designer->toggleViewAction(), &QAction::toggled, panel.designer,
                     [dock = panel.designer, bmp = panel.bmp](bool shown) {
                         if (shown)
                             dock->designer().setImageFolder(bmp->folder());
                     });
    panel.scripts = std::make_unique<ScriptRunController>(line, window.centralWidget());
    window.menuBar()->insertMenu(window.viewMenu()->menuAction(), panel.scripts->menu());
    QObject::connect(panel.scripts.get(), &ScriptRunController::message, &window,
                     &MainWindow::showMessage);
    QObject::connect(panel.scripts.get(), &ScriptRunController::problem, &window,
                     [&window](const QString& text) {
                         // Opened, not run: the script's end returns at once.
                         auto* box =
                             new QMessageBox(QMessageBox::Warning, QObject::tr("Run script"), text,
                                             QMessageBox::Ok, &window);
                         box->setAttribute(Qt::WA_DeleteOnClose);
                         box->open();
                     });

    QObject::connect(&link, &SerialLink::statusChanged, &window, &MainWindow::setLinkStatus);
    QObject::connect(&link, &SerialLink::problem, &window, &MainWindow::showMessage);
    QObject::connect(&line, &LineOwner::problem, &window, &MainWindow::showMessage);
    // A job that begins replaces an earlier refusal; its own messages follow.
    QObject::connect(&line, &LineOwner::jobStarted, &window, &MainWindow::clearMessage);
    QObject::connect(&link, &SerialLink::portFailed, &window, &MainWindow::showMessage);

    // One Stop for every job: a script first (it may run a download of its own), then a
    // demonstration, the BMP page's build or download, and any other job on the line.
    panel.stop = std::make_unique<JobStop>(&window);
    JobStop* stop = panel.stop.get();
    ScriptRunController* scripts = panel.scripts.get();
    DemoRunner* demoRunner = panel.demoRunner.get();
    stop->addJob([scripts] { return scripts->running(); }, [scripts] { scripts->stop(); });
    stop->addJob([demoRunner] { return demoRunner->running(); },
                 [demoRunner] { demoRunner->stop(); });
    if (auto* cancel = panel.bmp->findChild<QPushButton*>(QStringLiteral("cmdCancelDownload")))
        stop->addJobStoppedBy(cancel);
    stop->addJob([&line] { return line.busy(); }, [&line] { line.cancel(); });
    stop->addButton(panel.screenPanel->stopButton());
    // The demonstrations' own Stops end whatever runs, as the panel's does.
    for (QPushButton* own : {textStop, graphicStop}) {
        QObject::disconnect(own, &QPushButton::clicked, demoRunner, &DemoRunner::stop);
        stop->addButton(own);
    }
    const auto update = [stop] { stop->update(); };
    QObject::connect(&line, &LineOwner::busyChanged, stop, update);
    QObject::connect(demoRunner, &DemoRunner::started, stop, update);
    QObject::connect(demoRunner, &DemoRunner::finished, stop, update);
    QObject::connect(scripts, &ScriptRunController::started, stop, update);
    QObject::connect(scripts, &ScriptRunController::finished, stop, update);
    scripts->keepEnabled({panel.screenPanel->stopButton(), panel.screenPanel->exitButton()});
    window.installEventFilter(new EndLineOnClose(line, *stop, &window));
    // Enter on any focused button of the panel presses it: the command buttons (bound by their
    // pages), the demonstrations, Stop, Cancel, Exit.
    for (QAbstractButton* button : window.centralWidget()->findChildren<QPushButton*>())
        pressOnEnter(button);
    return panel;
}

} // namespace velno
