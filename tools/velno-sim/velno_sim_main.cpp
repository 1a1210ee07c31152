// velno-sim: the virtual VELNO module on a pseudo-terminal (or on --port PATH), with its
// screen window or headless. Its options are read first, since they decide how the application
// object is made (headless, offscreen); the module itself runs in sim/standalone_module.h.

#include "protocol/translatable_text.h"
#include "sim/sim_options.h"
#include "sim/standalone_module.h"
#include "tools/velno-sim/sim_command_line.h"
#include "translations/argument_bytes.h"
#include "translations/language.h"
#include "translations/program_version.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace {

std::string tryHelp() {
    return velno::coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", "Try 'velno-sim --help'.")) +
           "\n";
}

} // namespace

int main(int argc, char** argv) {
    using namespace velno::sim;
    // The language first, so that every message after it speaks it.
    QStringList arguments = velno::programArguments(argc, argv);
    if (const QString refused = velno::chooseLanguage(arguments); !refused.isEmpty()) {
        std::cerr << "velno-sim: " << refused.toStdString() << "\n" << tryHelp();
        return 2;
    }
    std::string error;
    const auto parsed = parseSimOptions(velno::bytesOfArguments(arguments), &error);
    if (!parsed) {
        std::cerr << "velno-sim: " << error << "\n" << tryHelp();
        return 2;
    }
    const SimOptions options = *parsed;
    if (options.version) {
        std::cout << velno::versionLine("velno-sim", VELNO_VERSION) << "\n";
        return 0;
    }
    if (options.help) {
        std::cout << simHelpText();
        return 0;
    }
    if (options.headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a runtime folder of the user's own and warns on every start without one (a
    // service, a container, a CI job): such a start gets a private one for its lifetime.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                     QStringLiteral("/velno-sim-runtime-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velno-sim"));
    velno::useLanguage(velno::currentLanguage()); // now into the application, for its windows

    return runStandaloneModule(options);
}
