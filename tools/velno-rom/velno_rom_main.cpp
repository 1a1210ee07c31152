// velno-rom: image ROM files and pictures for the module's flash, on the command line.
#include "protocol/translatable_text.h"
#include "tools/velno-rom/convert_command.h"
#include "tools/velno-rom/velno_rom_cli.h"
#include "translations/argument_bytes.h"
#include "translations/language.h"

#include <QGuiApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The language before anything is said. Only convert needs an application object (a GUI
    // one, see below): the other commands start without, and need no platform plugin.
    velno::useLanguage(velno::systemLanguage());
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << velno::argumentText(argv[i]);
    const velno::LanguageOption language = velno::takeLanguageOption(arguments);
    if (!language.ok()) {
        std::cerr << "velno-rom: " << language.error.toStdString() << "\n"
                  << velno::coreText("velno-rom",
                                     QT_TRANSLATE_NOOP("velno-rom", "Try 'velno-rom --help'."))
                  << "\n";
        return 2;
    }
    if (language.chosen)
        velno::useLanguage(*language.chosen);
    std::vector<std::string> args;
    for (const QString& arg : arguments)
        args.push_back(velno::argumentBytes(arg));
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
    return velno::runVelnoRom(args, std::cout, std::cerr, convert);
}
