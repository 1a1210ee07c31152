/*
 * Turns the arguments of velno into a CommandCall and hands it to the function of the chosen
 * command. Options are parsed and checked first, then --version, --help and the command's name are
 * dealt with, and last come the checks that need the command, such as whether an option belongs to
 * it. Each mistake returns through usage() before the command runs, so a refused call opens no
 * port. The CommandCall is filled step by step on the way and is the one thing the command
 * functions receive.
 */
#include "tools/velno/velno_cli.h"

#include "protocol/line_settings.h"
#include "protocol/nearest_words.h"
#include "serial/line_clock.h"
#include "serial/serial_link.h"
#include "tools/velno/command_listing.h"
#include "tools/velno/escaped_lines.h"
#include "tools/velno/velno_commands.h"
#include "tools/velno/velno_help.h"
#include "tools/velno/velno_options.h"
#include "tools/velno/velno_words.h"
#include "translations/option_refusal.h"
#include "translations/program_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno {

using namespace cli;

namespace {

// A negative number ("-1", the X of Offset) is an argument, never an option: no option of velno
// begins with a digit. The parser gets it behind a mark that no argument can hold (a NUL: every
// argument ends at one), which is taken off again after it.
const QChar kNumberMark(u'\0');

// Marks a word when a dash is followed directly by a digit: -1 and -5x get the NUL in front, while
// -o, --port and a lone - pass unchanged. Values that follow an option are marked too, as in --x
// -1, so both option values and positional arguments must go through numberUnmarked() after
// parsing.
QStringList withNumbersMarked(const QStringList& args) {
    QStringList out;
    for (const QString& arg : args)
        out << (arg.size() > 1 && arg[0] == QLatin1Char('-') && arg[1] >= QLatin1Char('0') &&
                        arg[1] <= QLatin1Char('9')
                    ? kNumberMark + arg
                    : arg);
    return out;
}

// Takes off one leading mark and leaves other text as it is, so it may be called on every value
// without asking whether it was marked.
QString numberUnmarked(const QString& text) {
    return text.startsWith(kNumberMark) ? text.mid(1) : text;
}

// An option typed with one dash other than -h and -o, which were always options: such a word
// used to be an argument.
bool oneDashWord(const QString& option) {
    return !option.startsWith(QLatin1String("--")) && option != QLatin1String("-h") &&
           option != QLatin1String("-o");
}

// Gives a value for a whole decimal number from 1 up to the largest int. Text such as 12a, 0, -5
// or a number too large for an int gives nullopt, and the caller words the message.
std::optional<int> positive(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// The options nearest to one that is unknown, as typed with two dashes: "--port or --baud";
// empty when none is near.
std::string nearestOptions(const QString& typed) {
    // Leading dashes are dropped before comparing, so -prot and --prot are both matched as prot.
    QString bare = typed;
    while (bare.startsWith(QLatin1Char('-')))
        bare.remove(0, 1);
    // --language is taken out of the arguments before runVelno() sees them, so it is added by hand
    // here to be suggested as well.
    std::vector<std::string> names{"language"};
    for (const OptionDeclaration& option : optionDeclarations())
        for (const char* spelling : option.spellings)
            if (spelling && std::string_view(spelling).size() > 2)
                names.emplace_back(spelling + 2);
    // The names are compared without dashes and get the two dashes back afterwards. The caller
    // relies on an empty result to tell that there is nothing to suggest.
    std::vector<std::string> near = nearestWords(bare.toStdString(), names);
    for (std::string& name : near)
        name.insert(0, "--");
    return alternatives(near, said(QT_TRANSLATE_NOOP("velno", " or ")));
}

} // namespace

int runVelno(const QStringList& args) {
    // Every message may quote what came from outside; none passes a raw control byte on.
    EscapedStream out(std::cout);
    EscapedStream err(std::cerr);
    const QList<QCommandLineOption> options = commandLineOptions();
    QCommandLineParser parser;
    // The marked arguments go in here, before anything is printed or opened. A refusal ends the
    // run in the switch below, from the most helpful message to the plainest.
    if (const auto refused = readOptions(parser, options, withNumbersMarked(args))) {
        const std::string option = refused->option.toStdString();
        switch (refused->kind) {
        case OptionRefusal::Kind::UnknownOption:
            // A near spelling is tried first, since a typing mistake is more helpful to name than
            // the rule about arguments that begin with a dash.
            if (const std::string near = nearestOptions(refused->option); !near.empty())
                return usage(said(
                    QT_TRANSLATE_NOOP("velno", "unknown option {option}; did you mean {near}?"),
                    {{"option", quoted(refused->option)}, {"near", near}}));
            // A word with one dash used to be an argument: say how it still is one.
            if (oneDashWord(refused->option))
                return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}; an "
                                                             "argument that begins with - goes "
                                                             "after --"),
                                  {{"option", quoted(refused->option)}}));
            return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}"),
                              {{"option", quoted(refused->option)}}));
        case OptionRefusal::Kind::MissingValue:
            // -o is reported with the full form of export-c, the same text that command uses for
            // its own missing arguments.
            if (refused->option == QLatin1String("-o"))
                return usage(said(QT_TRANSLATE_NOOP(
                    "velno", "export-c takes a script, -o and the C file to write")));
            if (oneDashWord(refused->option))
                return usage(said(QT_TRANSLATE_NOOP("velno", "{option} needs a value; an argument "
                                                             "that begins with - goes after --"),
                                  {{"option", option}}));
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "{option} needs a value"), {{"option", option}}));
        case OptionRefusal::Kind::UnexpectedValue:
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "{option} takes no value"), {{"option", option}}));
        }
    }

    // Every option given, checked in the order given; the last value of each counts.
    CommandCall call;
    // The progress bar redraws itself with carriage returns, which the escaping stream would not
    // pass on as they are, so it gets the raw stream below it. err has to live until the command
    // returns, which it does as a local of this function.
    call.barOut = &err.raw();
    std::vector<const OptionDeclaration*> given;
    for (const GivenOption& option : givenOptions(parser, options)) {
        const OptionDeclaration* declared = findOption(option.name);
        if (!declared)
            continue;
        // Kept for the ownership check further down: the command is not known yet, as options may
        // stand before it.
        given.push_back(declared);
        const QString value = numberUnmarked(option.value.value_or(QString()));
        // The last of the option's names is the key under which it is stored, so isSet() and
        // value() must be asked for that one. A repeated option overwrites its earlier value here;
        // --port is collected in call.ports besides.
        const QString name = commandLineOption(*declared).names().constLast();
        call.set[name] = value;
        if (name == QLatin1String("port")) {
            if (value.isEmpty())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--port: expected a port name, got ''")));
            // The same device under two names is given twice as well.
            const auto same = [](const QString& a, const QString& b) {
                const QString ca = QFileInfo(a).canonicalFilePath();
                const QString cb = QFileInfo(b).canonicalFilePath();
                // canonicalFilePath() is empty for a path that does not exist. Without the
                // emptiness test, two different missing names would count as the same port. The
                // plain comparison still catches a missing name typed twice.
                return a == b || (!ca.isEmpty() && ca == cb);
            };
            for (const QString& earlier : call.ports)
                if (same(earlier, value))
                    return usage(said(QT_TRANSLATE_NOOP("velno", "--port: {port} is given twice"),
                                      {{"port", quoted(value)}}));
            call.ports << value;
        } else if (name == QLatin1String("baud")) {
            // The word stays in call.set, where runOnPorts() finds it and puts a rate search
            // before the steps; settings.baud is left as it was.
            if (value == QLatin1String("auto"))
                continue; // found on the line: listen from the traffic, the others by GetID
            const auto baud = positive(value);
            if (!baud)
                return usage(
                    said(QT_TRANSLATE_NOOP(
                             "velno", "--baud: expected a rate in bits per second, got {value}"),
                         {{"value", quoted(value)}}));
            // Two messages for two mistakes: text that is no positive number was refused above,
            // and a number outside the range a line can run at is refused here with both limits.
            if (*baud < kLowestBaud || *baud > kHighestBaud)
                return usage(said(QT_TRANSLATE_NOOP("velno", "--baud: a line runs at {lowest} to "
                                                             "{highest} bits per second, not "
                                                             "{value}"),
                                  {{"lowest", std::to_string(kLowestBaud)},
                                   {"highest", std::to_string(kHighestBaud)},
                                   {"value", quoted(value)}}));
            call.settings.baud = *baud;
        } else if (name == QLatin1String("timeout")) {
            // Checked here, where it is read: every bound derived from it (five times as long
            // for an erase) stays far within what the timers take.
            bool ok = false;
            // Read as a 64-bit number, so a value such as 3000000000 is compared with the limit as
            // it stands and not lost in a narrower type.
            const qlonglong ms = value.toLongLong(&ok);
            if (!ok || ms <= 0 || ms > LineBounds::kLongestReply.count())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--timeout: expected a time in milliseconds "
                                                    "from 1 to {longest}, got {value}"),
                         {{"longest", std::to_string(LineBounds::kLongestReply.count())},
                          {"value", quoted(value)}}));
            call.settings.timeout = std::chrono::milliseconds(ms);
        }
    }
    for (const QString& argument : parser.positionalArguments())
        call.arguments << numberUnmarked(argument);
    // Options have all been checked by now, so a bad value is reported even when --help or
    // --version is given with it.
    const bool help = call.isSet("help");

    // Looked at before the command, so --version works without one and wins over --help.
    if (call.isSet("version")) {
        std::cout << versionLine("velno", VELNO_VERSION) << "\n";
        return kDone;
    }
    if (call.arguments.isEmpty()) {
        if (help) {
            std::cout << generalHelp();
            return kDone;
        }
        return usage(said(QT_TRANSLATE_NOOP("velno", "no command given")));
    }
    // The first positional argument is the command; what remains in call.arguments belongs to it,
    // so the command functions count their arguments without its name.
    const QString name = call.arguments.takeFirst();
    const CommandDeclaration* command = findCommand(name);
    if (!command) {
        std::vector<std::string> names;
        for (const CommandDeclaration& each : commandDeclarations())
            names.emplace_back(each.name);
        // The match above is exact, so a name in the wrong case or with a slip ends here, where
        // the nearest names are offered if there are any.
        const auto near = nearestWords(name.toStdString(), names);
        if (!near.empty())
            return usage(
                said(QT_TRANSLATE_NOOP("velno", "unknown command {command}; did you mean {near}?"),
                     {{"command", quoted(name)},
                      {"near", alternatives(near, said(QT_TRANSLATE_NOOP("velno", " or ")))}}));
        return usage(said(QT_TRANSLATE_NOOP("velno", "unknown command {command}"),
                          {{"command", quoted(name)}}));
    }
    // velno send LINE --help describes that one command of the panel. The words are joined by a
    // blank, so a caption of two words is found without quotes. This must stand before the general
    // help below, which would otherwise answer for send.
    if (help && std::string(command->name) == "send" && !call.arguments.isEmpty()) {
        const QString wanted = call.arguments.join(QLatin1Char(' '));
        const CommandEntry* sent = findCommandByName(wanted.toStdString());
        if (!sent)
            return usage(
                said(QT_TRANSLATE_NOOP(
                         "velno", "send: unknown command {command}: velno commands lists them"),
                     {{"command", quoted(wanted)}}));
        std::cout << commandDetail(*sent);
        return kDone;
    }
    // Help is answered before the checks of ownership and of the number of ports, so it is shown
    // even when those would refuse the call.
    if (help) {
        std::cout << commandHelp(*command);
        return kDone;
    }
    // An option of one command given to another.
    for (const OptionDeclaration* option : given)
        if (option->command && !belongsTo(*option, command->name)) {
            // option->command is a list of command names separated by blanks, and null for an
            // option that is not bound to a command. For the message each blank becomes a comma
            // and a blank: "a b" is told as "a, b".
            std::string commands;
            for (const char* c = option->command; *c; ++c)
                commands += *c == ' ' ? std::string(", ") : std::string(1, *c);
            return usage(said(QT_TRANSLATE_NOOP("velno", "{option} belongs to {command}"),
                              {{"option", option->spellings[0]}, {"command", commands}}));
        }
    if (call.ports.size() > 1 && !command->manyPorts) {
        // The list in the message is gathered from the table, so a command that gains manyPorts is
        // named here without a change.
        std::string several;
        for (const CommandDeclaration& each : commandDeclarations())
            if (each.manyPorts)
                several += (several.empty() ? "" : ", ") + std::string(each.name);
        return usage(said(QT_TRANSLATE_NOOP("velno", "only {commands} take several --port"),
                          {{"commands", several}}));
    }
    // Recorded before the default port is added, as the list is not empty afterwards. runOnPorts()
    // uses it to tell which port was chosen when none was named.
    call.portGiven = !call.ports.isEmpty();
    if (call.ports.isEmpty())
        call.ports << SerialLink::defaultPortName();
    // The result of the command function becomes the exit status of the program.
    return command->run(call);
}

} // namespace velno
