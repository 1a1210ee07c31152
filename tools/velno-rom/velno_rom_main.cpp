#include "tools/velno-rom/velno_rom_cli.h"

#ifdef VELNO_ROM_CONVERT
#include "protocol/translatable_text.h"
#include "tools/velno-rom/convert_command.h"
#include "translations/language.h"

#include <QGuiApplication>
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
#ifdef VELNO_ROM_CONVERT
    // The language before anything is said. There is no application object yet (convert makes
    // its own), so the translation is used without one.
    velno::useLanguage(velno::systemLanguage());
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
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
        args.push_back(arg.toLocal8Bit().toStdString());
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        const int status = velno::runVelnoRom(args, std::cout, std::cerr);
        std::cout << velno::languageOptionHelp().toStdString();
        return status;
    }
#else
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
#ifdef VELNO_ROM_CONVERT
    auto convert = [&](std::span<const std::string> rest, std::ostream& out, std::ostream& err) {
        // Drawing SVG text needs a GUI application; velno-rom never opens a window.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Every failure is reported in velno-rom's own words; the decoders' warnings add noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        return velno::runConvertCommand(rest, out, err);
    };
    return velno::runVelnoRom(args, std::cout, std::cerr, convert);
#else
    return velno::runVelnoRom(args, std::cout, std::cerr);
#endif
}
