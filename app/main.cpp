// The one place that builds the panel's objects and wires them together.
#include "app/bmp_page.h"
#include "app/data_page.h"
#include "app/demo_controller.h"
#include "app/demo_runner.h"
#include "app/graphic_page.h"
#include "app/main_window.h"
#include "app/port_menu.h"
#include "app/screen_panel.h"
#include "app/system_page.h"
#include "app/text_page.h"
#include "app/traffic_monitor_dock.h"
#include "demos/panel_random.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#include "sim/pty_module_host.h"
#include "sim/qt_glyph_source.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Closing the window (Exit, the title bar, the desktop) ends whatever runs on the line at once
// and closes the port, before anything else could write another byte.
class EndLineOnClose : public QObject {
public:
    EndLineOnClose(velno::LineOwner& line, QObject* parent) : QObject(parent), line_(line) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            line_.shutdown();
        return QObject::eventFilter(watched, event);
    }

private:
    velno::LineOwner& line_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velno-panel"));
    QApplication::setApplicationVersion(QStringLiteral(VELNO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Control and test panel for the VELNO serial graphic LCD module."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Serial port of the module (default %1), e.g. /dev/ttyUSB0.")
            .arg(velno::SerialLink::defaultPortName()),
        QStringLiteral("NAME"), velno::SerialLink::defaultPortName());
    parser.addOption(portOption);
    const QCommandLineOption simulatorOption(
        QStringLiteral("simulator"),
        QStringLiteral("Connect to a built-in virtual module instead of a port, and show its "
                       "screen. No hardware needed."));
    parser.addOption(simulatorOption);
    parser.process(app);

    // --- The built-in virtual module: a pseudo-terminal whose far end is the module's model. ---
    std::unique_ptr<velno::sim::QtGlyphSource> glyphs;
    std::unique_ptr<velno::sim::ModuleModel> module;
    std::unique_ptr<velno::sim::PtyModuleHost> moduleHost;
    std::unique_ptr<velno::sim::ModuleScreenWindow> moduleScreen;
    QString portName = parser.value(portOption);
    if (parser.isSet(simulatorOption)) {
        glyphs = std::make_unique<velno::sim::QtGlyphSource>();
        module = std::make_unique<velno::sim::ModuleModel>(glyphs.get());
        velno::sim::SimOptions options;
        options.baud = 19200; // the line's real pace, so demonstrations look as on hardware
        moduleHost = std::make_unique<velno::sim::PtyModuleHost>(*module, options);
        if (!moduleHost->createPty()) {
            std::fprintf(stderr, "velno-panel: the virtual module could not start: %s\n",
                         qPrintable(moduleHost->errorString()));
            return 1;
        }
        portName = moduleHost->portName();
        moduleScreen = std::make_unique<velno::sim::ModuleScreenWindow>(*module);
        QObject::connect(moduleHost.get(), &velno::sim::PtyModuleHost::screenChanged,
                         moduleScreen.get(), &velno::sim::ModuleScreenWindow::refresh);
    }

    velno::SerialLink link;
    // Every byte to the module and every answer from it goes through the line owner.
    velno::LineOwner line(link);

    velno::MainWindow window;
    window.installEventFilter(new EndLineOnClose(line, &window));
    auto* screenPanel = new velno::ScreenPanel(line);
    window.setScreenPanel(screenPanel);

    // --- The command pages: Text, System, Graphic, Data (tabs 0 to 3). ---
    auto* textPage = new velno::TextPage(line);
    auto* systemPage = new velno::SystemPage(line);
    auto* graphicPage = new velno::GraphicPage(line);
    auto* dataPage = new velno::DataPage(line);
    window.setPage(0, textPage, velno::TextPage::kWidthTwips, velno::TextPage::kHeightTwips);
    window.setPage(1, systemPage, velno::SystemPage::kWidthTwips, velno::SystemPage::kHeightTwips);
    window.setPage(2, graphicPage, velno::GraphicPage::kWidthTwips,
                   velno::GraphicPage::kHeightTwips);
    window.setPage(3, dataPage, velno::DataPage::kWidthTwips, velno::DataPage::kHeightTwips);
    // --- end of the command pages ---

    // --- The BMP page (tab 4): direct print, print by number, image ROM download. ---
    auto* bmpPage = new velno::BmpPage(line);
    window.setPage(4, bmpPage, velno::BmpPage::kWidthTwips, velno::BmpPage::kHeightTwips);
    // --- end of the BMP page ---

    // --- The demonstrations: one random source for the whole run, one runner. ---
    velno::PanelRandom random;
    velno::DemoRunner demoRunner(line, random);
    velno::DemoController demos(demoRunner);
    const auto& textDemos = textPage->demoButtons();
    demos.addGroup({{textDemos[0], velno::DemoKind::TextDemo1},
                    {textDemos[1], velno::DemoKind::TextDemo2},
                    {textDemos[2], velno::DemoKind::TextDemo3}},
                   QStringLiteral("cmdStopTextDemo"));
    const auto& graphicDemos = graphicPage->demoButtons();
    demos.addGroup({{graphicDemos[0], velno::DemoKind::LineGraphic},
                    {graphicDemos[1], velno::DemoKind::BoxGraphic},
                    {graphicDemos[2], velno::DemoKind::CircleGraphic},
                    {graphicDemos[3], velno::DemoKind::EllipseGraphic}},
                   QStringLiteral("cmdStopGraphicDemo"));

    // --- Port menu, traffic monitor, the module's screen. ---
    auto* portMenu = new velno::PortMenu(line);
    window.setPortMenu(portMenu);
    QObject::connect(portMenu, &velno::PortMenu::message, &window, &velno::MainWindow::showMessage);
    window.setTrafficMonitor(new velno::TrafficMonitorDock(link));
    if (moduleScreen) {
        QWidget* screen = moduleScreen.get();
        window.viewMenu()->addAction(QObject::tr("Module screen"), screen, [screen] {
            screen->show();
            screen->raise();
        });
    }

    QObject::connect(&link, &velno::SerialLink::statusChanged, &window,
                     &velno::MainWindow::setLinkStatus);
    QObject::connect(&link, &velno::SerialLink::problem, &window, &velno::MainWindow::showMessage);
    QObject::connect(&line, &velno::LineOwner::problem, &window, &velno::MainWindow::showMessage);
    QObject::connect(&link, &velno::SerialLink::portFailed, &window,
                     &velno::MainWindow::showMessage);

    // The load step: open the port before the window is first shown. Nothing is sent.
    link.open(portName, QString::fromLatin1(velno::module::kStartupLineSettings));
    window.setLinkStatus(link.statusText());

    window.show();
    if (moduleScreen) {
        // The panel and the module's screen side by side where the screen has room for both;
        // otherwise the module's screen stands over the panel's right edge.
        moduleScreen->show();
        const QRect free = window.screen()->availableGeometry();
        const QRect panel = window.frameGeometry();
        const QRect screen = moduleScreen->frameGeometry();
        constexpr int kGap = 8;
        if (panel.width() + kGap + screen.width() <= free.width()) {
            const int left =
                free.left() + (free.width() - panel.width() - kGap - screen.width()) / 2;
            window.move(left, panel.top());
            moduleScreen->move(left + panel.width() + kGap, panel.top());
        } else {
            moduleScreen->move(free.right() - screen.width(), panel.top());
        }
        // The operator works in the panel.
        window.raise();
        window.activateWindow();
    }
    const int result = QApplication::exec();
    line.shutdown();
    return result;
}
