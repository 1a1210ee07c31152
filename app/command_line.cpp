/*
 * Turns the process arguments into a CommandLine that holds either a text to print or the options
 * the panel starts with. The arguments first lose what belongs to Qt's own application object,
 * then go through a QCommandLineParser, and then through checks the parser doesn't make. A refusal
 * carries its reason, a pointer to the help, the standard error flag and exit code 2. Nothing here
 * prints or quits: the outcome travels back in the returned value, so acting on it is up to the
 * caller. The help is built from the same option list the parser is given.
 */
#include "app/command_line.h"

#include "protocol/character_width.h"
#include "protocol/nearest_words.h"
#include "serial/serial_link.h"
#include "translations/exit_status.h"
#include "translations/help_layout.h"
#include "translations/option_refusal.h"
#include "translations/program_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace velno {

namespace {

constexpr const char* kProgram = "velno-panel";

// A text of the panel's command line in the operator's language.
QString said(const char* source) {
    // The context must equal the one in the QT_TRANSLATE_NOOP marks below: the macro only marks a
    // literal for extraction, and the lookup happens here.
    return translatedText("CommandLine", source);
}

CommandLine refused(const QString& reason) {
    CommandLine line;
    // Both places are filled by one arg() call, so a "%2" the operator typed inside the reason
    // isn't taken for a placeholder.
    line.output = QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), reason) +
                  said(QT_TRANSLATE_NOOP("CommandLine", "Try 'velno-panel --help'")) +
                  QLatin1Char('\n');
    line.toStandardError = true;
    line.exitCode = 2;
    return line;
}

// The argument as typed, dashes and all, for an option the parser reports by its bare name.
QString asTyped(const QStringList& arguments, const QString& name) {
    // Starts at 1 because the first entry is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // After a bare "--" everything is positional, so a later match wouldn't be the option the
        // parser reported.
        if (argument == QLatin1String("--"))
            break;
        // The value is cut off for the comparison and the message: "--prot=ttyS0" is reported as
        // "--prot".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString bare = equals < 0 ? argument : argument.left(equals);
        if (bare == QLatin1String("--") + name || bare == QLatin1String("-") + name)
            return bare;
    }
    // Reached when the name never stood alone, as with bundled short options: "-xh" makes the
    // parser report "x", no argument equals "-x", and the dashes are put back by the name's
    // length.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The options Qt's own application object reads (and takes out) once a window is to be opened:
// they belong to it, not to the panel.
QStringList withoutQtOptions(const QStringList& arguments) {
    // These take the following argument as their value, so both have to go; a value left behind
    // would be refused as an unexpected argument.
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
        // The program's name, plain arguments and double-dash options pass through untouched; only
        // the single-dash spelling is compared with Qt's names.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) ||
            argument.startsWith(QLatin1String("--"))) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(1);
        if (withValue.contains(name)) {
            // "-platform offscreen --simulator" leaves just "--simulator". When the value is
            // missing at the end of the list, the index merely runs past it and the loop ends.
            ++i; // and its value
            continue;
        }
        // Here the value, if there is one, sits in the same argument, so nothing further is
        // skipped.
        if (flags.contains(name) || name.startsWith(QLatin1String("style=")) ||
            name.startsWith(QLatin1String("stylesheet=")))
            continue;
        kept << argument;
    }
    return kept;
}

// "-V, -v, --version" or "--port NAME": an option as its help row begins.
QString synopsis(const QCommandLineOption& option) {
    QStringList spelled;
    for (const QString& name : option.names())
        spelled << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString out = spelled.join(QLatin1String(", "));
    if (!option.valueName().isEmpty())
        out += QLatin1Char(' ') + option.valueName();
    return out;
}

// The help, laid out for 80 columns in the panel's language: Qt's own help runs wider and
// words its headings in English.
QString helpText(const QList<QCommandLineOption>& options) {
    std::string out =
        said(QT_TRANSLATE_NOOP("CommandLine", "Usage:")).toStdString() + " " + kProgram +
        " [options]\n" +
        help::wrapped(said(QT_TRANSLATE_NOOP("CommandLine", "Control and test panel for the VELNO "
                                                            "serial graphic LCD module."))
                          .toStdString()) +
        "\n\n" + said(QT_TRANSLATE_NOOP("CommandLine", "Options:")).toStdString() + "\n";
    // The widest synopsis must be known before the first row is written, since all rows share one
    // description column; hence two passes over the options.
    int widest = 0;
    for (const QCommandLineOption& option : options)
        widest = std::max(widest, displayWidth(synopsis(option).toStdString()));
    const int column = help::descriptionColumn(widest);
    for (const QCommandLineOption& option : options)
        out +=
            help::row(synopsis(option).toStdString(), option.description().toStdString(), column);
    out += "\n" + exitStatusTable();
    return QString::fromStdString(out);
}

// The options nearest to an unknown one, as typed with two dashes; empty when none is near.
QString nearestOptions(const QList<QCommandLineOption>& options, const QString& unknown) {
    return QString::fromStdString(
        alternatives(nearestOptionNames(options, unknown),
                     said(QT_TRANSLATE_NOOP("CommandLine", " or ")).toStdString()));
}

} // namespace

// The order of the checks decides what wins: "--help extra" shows the help, because stray
// arguments are looked at later, while "--help --bogus" is refused, because parsing fails first.
CommandLine readCommandLine(const QStringList& allArguments) {
    // Must come before parsing: the parser reads a single dash as bundled one-letter options and
    // would refuse "-platform" at its "p".
    const QStringList arguments = withoutQtOptions(allArguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(said(QT_TRANSLATE_NOOP(
        "CommandLine", "Control and test panel for the VELNO serial graphic LCD module.")));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        said(QT_TRANSLATE_NOOP("CommandLine", "Show this help and quit.")));
    // -v as well, as the panel has always taken it.
    const QCommandLineOption version(
        {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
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
    // Parsing, the help's rows (in this order) and the suggestions for a mistyped name all use
    // this list, so a new option has to be added here.
    const QList<QCommandLineOption> options = {help,  version,  port,  simulator,
                                               reset, language, design};
    parser.addOptions(options);

    // parse() only reports failure, whereas process() would print and end the program by itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // With several unknown options only the first is reported.
            const QString typed = asTyped(arguments, unknown.constFirst());
            const QString near = nearestOptions(options, unknown.constFirst());
            if (!near.isEmpty())
                return refused(
                    said(QT_TRANSLATE_NOOP("CommandLine", "unknown option '%1'; did you mean %2?"))
                        .arg(typed, near));
            return refused(
                said(QT_TRANSLATE_NOOP("CommandLine", "unknown option '%1'")).arg(typed));
        }
        // The remaining failures, such as "--port" as the last argument without its value, keep
        // the parser's own wording.
        return refused(parser.errorText());
    }
    if (parser.isSet(help)) {
        CommandLine line;
        line.output = helpText(options);
        return line;
    }
    if (parser.isSet(version)) {
        CommandLine line;
        line.output = QString::fromStdString(
                          versionLine(kProgram, QCoreApplication::applicationVersion().toUtf8())) +
                      QLatin1Char('\n');
        return line;
    }
    // A port is accepted only through its option: a bare "/dev/ttyUSB0" ends here.
    if (!parser.positionalArguments().isEmpty())
        return refused(said(QT_TRANSLATE_NOOP("CommandLine", "unexpected argument '%1'"))
                           .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(port) && parser.isSet(simulator))
        return refused(
            said(QT_TRANSLATE_NOOP("CommandLine", "--port and --simulator exclude each other: the "
                                                  "virtual module has its own port")));
    // "--port=" parses with an empty value. It is refused because an empty port in the options
    // below stands for an option that wasn't given; isSet() tells the two apart.
    if (parser.isSet(port) && parser.value(port).trimmed().isEmpty())
        return refused(said(QT_TRANSLATE_NOOP("CommandLine", "--port needs a port name")));

    PanelOptions panel;
    if (parser.isSet(language)) {
        // A value parseLanguage() doesn't accept is refused; without the option the language stays
        // unset.
        panel.language = parseLanguage(parser.value(language));
        if (!panel.language)
            return refused(
                said(QT_TRANSLATE_NOOP("CommandLine", "--language: expected en or ko, got '%1'"))
                    .arg(parser.value(language)));
    }
    // value() gives an empty text for an absent option and the last value for a repeated one:
    // "--port A --port B" yields "B".
    panel.port = parser.value(port).trimmed();
    panel.simulator = parser.isSet(simulator);
    panel.resetSettings = parser.isSet(reset);
    panel.design = parser.value(design);
    CommandLine line;
    // The one path that fills the options; help, version and refusals return without them.
    line.options = panel;
    return line;
}

} // namespace velno
