// velno-rom: image ROM files and pictures for the module's flash, on the command line.
#include "tools/velno-rom/convert_command.h"
#include "tools/velno-rom/velno_rom_cli.h"
#include "tools/velno-rom/velno_rom_words.h"
#include "translations/argument_bytes.h"
#include "translations/language.h"

#include <QGuiApplication>

#include <iostream>
#include <new>
#include <string>

int main(int argc, char** argv) {
    // The language before anything is said. Only convert needs an application object (a GUI
    // one, see below): the other commands start without, and need no platform plugin.
    QStringList arguments = velno::programArguments(argc, argv);
    if (const QString refused = velno::chooseLanguage(arguments); !refused.isEmpty()) {
        std::cerr << "velno-rom: " << refused.toStdString() << "\n"
                  << velno::romToolText(QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'."))
                  << "\n";
        return 2;
    }
    const auto convert = [&](std::span<const std::string> rest, std::ostream& out,
                             std::ostream& err) {
        // Drawing SVG text needs a GUI application; velno-rom never opens a window.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Every failure is reported in velno-rom's own words; the decoders' warnings add noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        int qtArgc = 1; // Qt takes none of velno-rom's arguments for its own
        QGuiApplication app(qtArgc, argv);
        return velno::runConvertCommand(rest, out, err);
    };
    try {
        return velno::runVelnoRom(velno::bytesOfArguments(arguments), std::cout, std::cerr,
                                  convert);
    } catch (const std::bad_alloc&) {
        // A file larger than the memory left: told, not a crash.
        std::cerr << "velno-rom: "
                  << velno::romToolText(
                         QT_TRANSLATE_NOOP("velno-rom", "out of memory; nothing more was done"))
                  << "\n";
        return 1;
    }
}
