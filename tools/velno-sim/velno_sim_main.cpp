// velno-sim: the virtual VELNO module on a pseudo-terminal (or on --port PATH), with its
// screen window or headless. Its options are read first, since they decide how the application
// object is made (headless, offscreen); the module itself runs in sim/standalone_module.h.

#include "protocol/translatable_text.h"
#include "sim/sim_options.h"
#include "sim/standalone_module.h"
#include "tools/velno-sim/sim_command_line.h"
#include "translations/argument_bytes.h"
#include "translations/language.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace {

// A text of velno-sim in the operator's language, {name}s replaced by the facts.
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    return velno::coreText("velno-sim", source, facts);
}

std::string tryHelp() {
    return said(QT_TRANSLATE_NOOP("velno-sim", "Try 'velno-sim --help'.")) + "\n";
}

} // namespace

int main(int argc, char** argv) {
    using namespace velno::sim;
    // The language first, so that every message after it speaks it.
    velno::useLanguage(velno::systemLanguage());
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << velno::argumentText(argv[i]);
    const velno::LanguageOption language = velno::takeLanguageOption(arguments);
    if (!language.ok()) {
        std::cerr << "velno-sim: " << language.error.toStdString() << "\n" << tryHelp();
        return 2;
    }
    if (language.chosen)
        velno::useLanguage(*language.chosen);
    std::vector<std::string> args;
    for (const QString& arg : arguments)
        args.push_back(velno::argumentBytes(arg));
    std::string error;
    const auto parsed = parseSimOptions(args, &error);
    if (!parsed) {
        std::cerr << "velno-sim: " << error << "\n" << tryHelp();
        return 2;
    }
    const SimOptions options = *parsed;
    if (options.help) {
        std::cout << SimOptions::helpText() << velno::languageOptionHelp().toStdString();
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
