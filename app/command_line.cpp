#include "app/command_line.h"

#include "serial/serial_link.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace velno {

namespace {

constexpr const char* kProgram = "velno-panel";

// A text of the panel's command line in the operator's language.
QString said(const char* source) {
    return translatedText("CommandLine", source);
}

CommandLine refused(const QString& reason) {
    CommandLine line;
    line.output = QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), reason) +
                  said(QT_TRANSLATE_NOOP("CommandLine", "Try 'velno-panel --help'")) +
                  QLatin1Char('\n');
    line.toStandardError = true;
    line.exitCode = 2;
    return line;
}

// The argument as typed, dashes and all, for an option the parser reports by its bare name.
QString asTyped(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString bare = equals < 0 ? argument : argument.left(equals);
        if (bare == QLatin1String("--") + name || bare == QLatin1String("-") + name)
            return bare;
    }
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The options Qt's own application object reads (and takes out) once a window is to be opened:
// they belong to it, not to the panel.
QStringList withoutQtOptions(const QStringList& arguments) {
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("display"),
                                          QStringLiteral("session"),
                                          QStringLiteral("name"),
                                          QStringLiteral("title"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"),
                                      QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) ||
            argument.startsWith(QLatin1String("--"))) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(1);
        if (withValue.contains(name)) {
            ++i; // and its value
            continue;
        }
        if (flags.contains(name) || name.startsWith(QLatin1String("style=")) ||
            name.startsWith(QLatin1String("stylesheet=")))
            continue;
        kept << argument;
    }
    return kept;
}

} // namespace

CommandLine readCommandLine(const QStringList& allArguments) {
    const QStringList arguments = withoutQtOptions(allArguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(said(QT_TRANSLATE_NOOP(
        "CommandLine", "Control and test panel for the VELNO serial graphic LCD module.")));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        said(QT_TRANSLATE_NOOP("CommandLine", "Show this help and quit.")));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        said(QT_TRANSLATE_NOOP("CommandLine", "Show the version and quit.")));
    const QCommandLineOption port(
        QStringLiteral("port"),
        said(QT_TRANSLATE_NOOP("CommandLine",
                               "Serial port of the module (default: the last one chosen, at "
                               "first %1), e.g. /dev/ttyUSB0."))
            .arg(SerialLink::defaultPortName()),
        QStringLiteral("NAME"));
    const QCommandLineOption simulator(
        QStringLiteral("simulator"),
        said(QT_TRANSLATE_NOOP("CommandLine",
                               "Connect to a built-in virtual module instead of a port, and show "
                               "its screen. No hardware needed.")));
    const QCommandLineOption reset(
        QStringLiteral("reset-settings"),
        said(QT_TRANSLATE_NOOP("CommandLine", "Forget the remembered port, folder, window places "
                                              "and monitor layout.")));
    const QCommandLineOption language(
        QStringLiteral("language"),
        said(QT_TRANSLATE_NOOP("CommandLine",
                               "The language of the panel: en or ko (default: the one chosen in "
                               "the View menu, at first the system's).")),
        QStringLiteral("LANGUAGE"));
    const QCommandLineOption design(
        QStringLiteral("design"),
        said(QT_TRANSLATE_NOOP("CommandLine", "Open the screen designer on this command script.")),
        QStringLiteral("FILE"));
    parser.addOptions({help, version, port, simulator, reset, language, design});

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refused(said(QT_TRANSLATE_NOOP("CommandLine", "unknown option '%1'"))
                               .arg(asTyped(arguments, unknown.constFirst())));
        return refused(parser.errorText());
    }
    if (parser.isSet(help)) {
        CommandLine line;
        // The program by its name, however it was started.
        const QString text = parser.helpText();
        const qsizetype options = text.indexOf(QLatin1String(" [options]"));
        QString shown = options < 0 ? text
                                    : QStringLiteral("Usage: %1").arg(QLatin1String(kProgram)) +
                                          text.mid(options);
        // Qt words its own headings in English; the panel's language has its own.
        if (currentLanguage() != Language::English) {
            if (shown.startsWith(QLatin1String("Usage: ")))
                shown.replace(0, 6, said(QT_TRANSLATE_NOOP("CommandLine", "Usage:")));
            shown.replace(QLatin1String("\nOptions:\n"),
                          QLatin1Char('\n') + said(QT_TRANSLATE_NOOP("CommandLine", "Options:")) +
                              QLatin1Char('\n'));
        }
        line.output = shown;
        return line;
    }
    if (parser.isSet(version)) {
        CommandLine line;
        line.output = QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram),
                                                    QCoreApplication::applicationVersion());
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return refused(said(QT_TRANSLATE_NOOP("CommandLine", "unexpected argument '%1'"))
                           .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(port) && parser.isSet(simulator))
        return refused(
            said(QT_TRANSLATE_NOOP("CommandLine", "--port and --simulator exclude each other: the "
                                                  "virtual module has its own port")));
    if (parser.isSet(port) && parser.value(port).trimmed().isEmpty())
        return refused(said(QT_TRANSLATE_NOOP("CommandLine", "--port needs a port name")));

    PanelOptions options;
    if (parser.isSet(language)) {
        options.language = parseLanguage(parser.value(language));
        if (!options.language)
            return refused(
                said(QT_TRANSLATE_NOOP("CommandLine", "--language: expected en or ko, got '%1'"))
                    .arg(parser.value(language)));
    }
    options.port = parser.value(port).trimmed();
    options.simulator = parser.isSet(simulator);
    options.resetSettings = parser.isSet(reset);
    options.design = parser.value(design);
    CommandLine line;
    line.options = options;
    return line;
}

} // namespace velno
