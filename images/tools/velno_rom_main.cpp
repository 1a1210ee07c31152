#include "images/tools/velno_rom_cli.h"

#ifdef VELNO_ROM_CONVERT
#include "images/tools/convert_command.h"

#include <QGuiApplication>
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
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
