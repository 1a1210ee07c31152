// The panel program: reads its command line, starts the virtual module when asked, builds the
// panel (app/panel_builder.h), opens the port and restores what the last run left.
#include "app/bmp_page.h"
#include "app/command_line.h"
#include "app/designer/screen_designer.h"
#include "app/language_menu.h"
#include "app/main_window.h"
#include "app/module_screen_dock.h"
#include "app/panel_builder.h"
#include "app/port_menu.h"
#include "app/remembered_settings.h"
#include "app/script_run_controller.h"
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
#include "translations/exit_status.h"

#include <QApplication>
#include <QStatusBar>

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
            const QString why =
                QCoreApplication::translate("CommandLine", "the virtual module could not start: %1")
                    .arg(moduleHost->errorString());
            std::fprintf(stderr, "velno-panel: %s\n", qPrintable(why));
            return 1;
        }
        portName = moduleHost->portName();
        virtualPort = portName;
    }
#endif

    velno::SerialLink link;
    // Every byte to the module and every answer from it goes through the line owner.
    velno::LineOwner line(link);

    velno::MainWindow window;
    velno::Panel panel = velno::buildPanel(link, line, window);
    int stoppedBy = 0; // the signal that ends the panel, if one does: it exits with 128 + it
    QObject::connect(&terminationSignals, &velno::TerminationSignals::received, &window,
                     [&window, &stoppedBy](int signal) {
                         if (stoppedBy == 0)
                             stoppedBy = signal;
                         window.close();
                     });
    if (!virtualPort.isEmpty())
        panel.portMenu->setVirtualModulePort(virtualPort);
    velno::addLanguageMenu(window.viewMenu(), remembered);
    // The virtual module's screen, docked beside the panel above the traffic monitor.
    velno::ModuleScreenDock* moduleScreen = nullptr;
#ifdef VELNO_HAVE_PTY
    if (module) {
        moduleScreen = new velno::ModuleScreenDock(*module);
        window.setModuleScreen(moduleScreen);
        QObject::connect(moduleHost.get(), &velno::sim::PtyModuleHost::screenChanged,
                         moduleScreen->view(), &velno::sim::ModuleScreenWindow::refresh);
        moduleScreen->followLink(link, virtualPort);
    }
#endif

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
    parts.moduleScreen = moduleScreen;
    parts.virtualPort = virtualPort;
    const bool panelPlaced = remembered.restorePanel(parts);
    if (!options.design.isEmpty()) {
        panel.designer->show();
        panel.designer->designer().openFile(options.design);
    }
    // What of the settings was passed over, on the status line and for a terminal.
    if (const QString notice = remembered.notice(); !notice.isEmpty()) {
        window.statusBar()->showMessage(notice);
        window.statusBar()->setToolTip(notice);
        std::fprintf(stderr, "velno-panel: %s\n", qPrintable(notice));
    }
    window.show();
    // The first run: the window as large as its docks ask, with room for the monitor beside the
    // module's screen, in the middle of the screen.
    if (!panelPlaced)
        window.arrangeFirstRun();

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&remembered, &parts] { remembered.rememberPanel(parts); });
    const int result = QApplication::exec();
    panel.scripts->stop();
    line.shutdown();
    return stoppedBy != 0 ? velno::exitStatusOfSignal(stoppedBy) : result;
}
