// The one place that builds the panel's objects and wires them together.
#include "app/data_page.h"
#include "app/graphic_page.h"
#include "app/main_window.h"
#include "app/screen_panel.h"
#include "app/system_page.h"
#include "app/text_page.h"
#include "protocol/module_interface.h"
#include "serial/reply_wait.h"
#include "serial/serial_link.h"

#include <QApplication>
#include <QCommandLineParser>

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
    parser.process(app);

    velno::SerialLink link;
    velno::ReplyWait replies(link);

    velno::MainWindow window;
    auto* screenPanel = new velno::ScreenPanel(link);
    window.setScreenPanel(screenPanel);

    // --- The command pages: Text, System, Graphic, Data (tabs 0 to 3). ---
    auto* textPage = new velno::TextPage(link, replies);
    auto* systemPage = new velno::SystemPage(link, replies);
    auto* graphicPage = new velno::GraphicPage(link);
    auto* dataPage = new velno::DataPage(link);
    window.setPage(0, textPage, velno::TextPage::kWidthTwips, velno::TextPage::kHeightTwips);
    window.setPage(1, systemPage, velno::SystemPage::kWidthTwips, velno::SystemPage::kHeightTwips);
    window.setPage(2, graphicPage, velno::GraphicPage::kWidthTwips,
                   velno::GraphicPage::kHeightTwips);
    window.setPage(3, dataPage, velno::DataPage::kWidthTwips, velno::DataPage::kHeightTwips);
    // The demonstration buttons (textPage->demoButtons(), graphicPage->demoButtons()) are left
    // for the demonstrations to connect.
    // --- end of the command pages ---

    QObject::connect(&link, &velno::SerialLink::statusChanged, &window,
                     &velno::MainWindow::setLinkStatus);
    QObject::connect(&link, &velno::SerialLink::problem, &window, &velno::MainWindow::showMessage);
    QObject::connect(&link, &velno::SerialLink::portFailed, &window,
                     &velno::MainWindow::showMessage);

    // The load step: open the port before the window is first shown. Nothing is sent.
    link.open(parser.value(portOption), QString::fromLatin1(velno::module::kStartupLineSettings));
    window.setLinkStatus(link.statusText());

    window.show();
    return QApplication::exec();
}
