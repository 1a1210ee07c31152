// The panel program: reads its command line, starts the virtual module when asked, builds the
// panel (app/panel_builder.h), opens the port and restores what the last run left.
#include "app/bmp_page.h"
#include "app/command_line.h"
#include "app/language_menu.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "app/port_menu.h"
#include "app/remembered_settings.h"
#include "app/script_run_controller.h"
#include "app/window_placement.h"
#include "protocol/module_interface.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "serial/termination_signals.h"
#include "sim/module_model.h"
#include "sim/module_screen_window.h"
#ifdef VELNO_HAVE_PTY
#include "sim/pty_module_host.h"
#endif
#include "sim/qt_glyph_source.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QCoreApplication::setOrganizationName(QLatin1String(velno::RememberedSettings::kOrganization));
    QCoreApplication::setApplicationName(QStringLiteral("velno-panel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELNO_VERSION));

    // The command line is read before a display is opened: the help, the version and a refused
    // line need none.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Its help and refusals speak the language the line chooses, or the system's.
    QStringList languageProbe = arguments;
    velno::useLanguage(
        velno::takeLanguageOption(languageProbe).chosen.value_or(velno::systemLanguage()));
    const velno::CommandLine commandLine = velno::readCommandLine(arguments);
    if (!commandLine.options) {
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.toStandardError ? stderr : stdout);
        return commandLine.exitCode;
    }
    const velno::PanelOptions& options = *commandLine.options;

    QApplication app(argc, argv);
    velno::RememberedSettings remembered(options);
    velno::useLanguage(remembered.startLanguage(options));
    // From here on SIGTERM, SIGINT and SIGHUP wait for the event loop, which ends the panel as
    // its Exit does (below): the job ends without another byte, the port closes, the settings
    // are kept.
    velno::TerminationSignals terminationSignals;

    // --- The built-in virtual module: a pseudo-terminal whose far end is the module's model. ---
    std::unique_ptr<velno::sim::QtGlyphSource> glyphs;
    std::unique_ptr<velno::sim::ModuleModel> module;
    std::unique_ptr<velno::sim::ModuleScreenWindow> moduleScreen;
    QString portName = remembered.startPort(options);
    QString virtualPort; // the virtual module's pseudo-terminal, when it runs
#ifdef VELNO_HAVE_PTY    // the host needs pseudo-terminals
    std::unique_ptr<velno::sim::PtyModuleHost> moduleHost;
    if (options.simulator) {
        glyphs = std::make_unique<velno::sim::QtGlyphSource>();
        module = std::make_unique<velno::sim::ModuleModel>(glyphs.get());
        velno::sim::SimOptions simOptions;
        simOptions.baud = 19200; // the line's real pace, so demonstrations look as on hardware
        moduleHost = std::make_unique<velno::sim::PtyModuleHost>(*module, simOptions);
        if (!moduleHost->createPty()) {
            std::fprintf(stderr, "velno-panel: the virtual module could not start: %s\n",
                         qPrintable(moduleHost->errorString()));
            return 1;
        }
        portName = moduleHost->portName();
        virtualPort = portName;
        moduleScreen = std::make_unique<velno::sim::ModuleScreenWindow>(*module);
        // A companion of the panel: the program ends with the panel's window, not with the
        // last of the two.
        moduleScreen->setAttribute(Qt::WA_QuitOnClose, false);
        QObject::connect(moduleHost.get(), &velno::sim::PtyModuleHost::screenChanged,
                         moduleScreen.get(), &velno::sim::ModuleScreenWindow::refresh);
    }
#endif

    velno::SerialLink link;
    // Every byte to the module and every answer from it goes through the line owner.
    velno::LineOwner line(link);

    velno::MainWindow window;
    velno::Panel panel = velno::buildPanel(link, line, window);
    QObject::connect(&terminationSignals, &velno::TerminationSignals::received, &window,
                     &QWidget::close);
    if (!virtualPort.isEmpty())
        panel.portMenu->setVirtualModulePort(virtualPort);
    velno::addLanguageMenu(window.viewMenu(), remembered);
    if (moduleScreen)
        window.addWindowToggle(moduleScreen.get(), QObject::tr("Module screen"),
                               QKeySequence(Qt::CTRL | Qt::Key_D));

    // The load step: open the port before the window is first shown. Nothing is sent. The line
    // starts at the module's power-up settings whatever it was at last time.
    link.open(portName, QString::fromLatin1(velno::module::kStartupLineSettings));
    window.setLinkStatus(link.statusText());

    // --- What the last run left: the folder, the monitor, the windows' places. ---
    velno::PanelParts parts;
    parts.window = &window;
    parts.link = &link;
    parts.bmpPage = panel.bmp;
    parts.monitor = panel.monitor;
    parts.moduleScreen = moduleScreen.get();
    parts.virtualPort = virtualPort;
    const bool panelPlaced = remembered.restorePanel(parts);
    window.show();
    if (moduleScreen) {
        // Beside the panel where the screen has room for both, at a smaller scale if that makes
        // room; otherwise covering as little of the panel as it can. A place remembered from
        // the last run wins.
        const QRect free = window.screen()->availableGeometry();
        constexpr int kGap = 8;
        const auto place = [&] {
            return velno::placeSideBySide(free, window.frameGeometry().size(),
                                          moduleScreen->frameGeometry().size(), kGap);
        };
        moduleScreen->show();
        velno::SideBySide sides = place();
        if (sides.overlap) {
            moduleScreen->setScale(1);
            sides = place();
        }
        if (!remembered.restoreGeometry(QStringLiteral("moduleScreen"), moduleScreen.get())) {
            if (!panelPlaced)
                window.move(sides.panel);
            moduleScreen->move(sides.companion);
        }
        moduleScreen->show();
        // The operator works in the panel.
        window.raise();
        window.activateWindow();
    }

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&remembered, &parts] { remembered.rememberPanel(parts); });
    const int result = QApplication::exec();
    panel.scripts->stop();
    line.shutdown();
    return result;
}
