/*
 * Holds the table of velno's options and derives from it what Qt's parser and the help need. Each
 * row gives the spellings, the value's name, the help text and the commands it belongs to; parser
 * options, lookup by name and synopsis are all read from these rows, so they agree. Spellings are
 * stored with their dashes, as the help prints them, and lose them for the parser and for lookups.
 */
#include "tools/velno/velno_options.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace velno::cli {

namespace {

// Strips all leading dashes, so "-q" gives "q" and "--quiet" gives "quiet"; dashes inside a name
// stay. QCommandLineOption does not accept names that begin with a dash.
QString bare(const char* spelling) {
    QString name = QString::fromLatin1(spelling);
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    return name;
}

} // namespace

// The row order is the order of the help and of the synopses. In a row, a null second spelling
// means there is only one, an empty value name marks a switch without a value, and the last field
// names the owning commands, separated by single spaces, or is null for an option of every
// command. Marks such as {reply-ms} are filled in when the help is laid out.
const std::vector<OptionDeclaration>& optionDeclarations() {
    static const std::vector<OptionDeclaration> options = {
        {{"--port", nullptr},
         "NAME",
         QT_TRANSLATE_NOOP("velno",
                           "the serial port (default: the platform's first, /dev/ttyS0 or COM1)"),
         nullptr},
        {{"--baud", nullptr},
         "RATE",
         QT_TRANSLATE_NOOP("velno", "the PC side's starting rate (default 19200), 8 data bits, no "
                                    "parity, 1 stop bit; auto: the rate the module answers GetID "
                                    "at (see detect)"),
         nullptr},
        {{"--timeout", nullptr},
         "MS",
         QT_TRANSLATE_NOOP(
             "velno",
             "how long the module may take to answer, 1 to {longest-ms} (an hour); default "
             "{reply-ms}, as in the panel; erasing the flash may take "
             "{erase-factor} times as long"),
         nullptr},
        {{"--x", nullptr},
         "N",
         QT_TRANSLATE_NOOP("velno", "X, 0 to 32767 (default 0)"),
         "print-bmp"},
        {{"--y", nullptr},
         "N",
         QT_TRANSLATE_NOOP("velno", "Y, 0 to 32767 (default 0)"),
         "print-bmp"},
        {{"--layer", nullptr},
         "N",
         QT_TRANSLATE_NOOP("velno", "layer, 0 to 255 (default 2)"),
         "print-bmp"},
        {{"--raw", nullptr},
         "",
         QT_TRANSLATE_NOOP("velno", "send FILE as it is, whatever it holds"),
         "print-bmp"},
        {{"--fast", nullptr},
         "",
         QT_TRANSLATE_NOOP("velno", "at 115200: the module and the PC side switch there, GetID "
                                    "checks the module followed, and both switch back after"),
         "download"},
        {{"--pace", nullptr},
         "buffer",
         QT_TRANSLATE_NOOP("velno", "send no more than the module's receive buffer has room for: "
                                    "Read Buffer Free is asked whenever the bytes sent since its "
                                    "last answer reach the room it answered"),
         "run"},
        {{"-o", nullptr}, "FILE", QT_TRANSLATE_NOOP("velno", "the C file to write"), "export-c"},
        {{"-q", "--quiet"},
         "",
         QT_TRANSLATE_NOOP("velno", "only errors: nothing on standard output but the answers "
                                    "asked for"),
         nullptr},
        {{"-v", "--verbose"},
         "",
         QT_TRANSLATE_NOOP("velno", "on standard error, the port and line settings used and "
                                    "every packet sent and every answer, as hex with its time"),
         nullptr},
        {{"--answers", nullptr},
         "PORT",
         QT_TRANSLATE_NOOP("velno", "a second port on the module's transmit line: its answers "
                                    "among the rows"),
         "listen"},
        {{"--for", nullptr},
         "DURATION",
         QT_TRANSLATE_NOOP("velno", "end after this long (250ms, 10s; at most 86400s)"),
         "listen"},
        {{"--screenshot", nullptr},
         "FILE",
         QT_TRANSLATE_NOOP("velno", "at the end, the virtual module's screen as a 320 x 240 PNG"),
         "decode listen"},
        {{"--log", nullptr},
         "FILE",
         QT_TRANSLATE_NOOP("velno", "the rows, also written into FILE as they come"),
         "decode listen"},
        {{"-h", "--help"}, "", QT_TRANSLATE_NOOP("velno", "this text"), nullptr},
        {{"-V", "--version"},
         "",
         QT_TRANSLATE_NOOP("velno", "the program's version and the Qt version"),
         nullptr},
    };
    // The table is built on the first call and lives until the program ends, so pointers into it,
    // such as those findOption() returns, stay valid.
    return options;
}

// Compares whole words, so a command whose name is only part of a listed one does not match. An
// option common to every command belongs to none in particular and gives false.
bool belongsTo(const OptionDeclaration& option, std::string_view command) {
    if (!option.command)
        return false;
    const std::string_view commands = option.command;
    for (size_t at = 0; at <= commands.size();) {
        // For "decode listen" the first word is 0 to 6 and the next starts at 7. There find()
        // meets no further space and returns npos, which min() turns into the length, 13; the next
        // start, 14, ends the loop. Without min(), npos + 1 would wrap to 0 and the walk would
        // start over.
        const size_t end = std::min(commands.find(' ', at), commands.size());
        if (commands.substr(at, end - at) == command)
            return true;
        at = end + 1;
    }
    return false;
}

QCommandLineOption commandLineOption(const OptionDeclaration& option) {
    QStringList names;
    for (const char* spelling : option.spellings)
        if (spelling)
            names << bare(spelling);
    // The description stays empty because the help is laid out from the table, not by Qt. An empty
    // value name makes Qt treat the option as a switch; any other makes it expect a value.
    return QCommandLineOption(names, {}, QString::fromLatin1(option.valueName));
}

// Holds the options of all commands together, without regard to which command an option belongs
// to.
QList<QCommandLineOption> commandLineOptions() {
    QList<QCommandLineOption> out;
    for (const OptionDeclaration& option : optionDeclarations())
        out << commandLineOption(option);
    return out;
}

// The name is expected without leading dashes: "q" and "quiet" find the same row, "--quiet" finds
// none. Returns nullptr for an unknown name.
const OptionDeclaration* findOption(const QString& name) {
    for (const OptionDeclaration& option : optionDeclarations())
        for (const char* spelling : option.spellings)
            if (spelling && bare(spelling) == name)
                return &option;
    return nullptr;
}

// Joins the spellings with commas and appends the value's name if there is one: "-q, --quiet" for
// a switch, "--baud RATE" for an option with a value.
std::string optionSynopsis(const OptionDeclaration& option) {
    std::string out;
    for (const char* spelling : option.spellings)
        if (spelling)
            out += (out.empty() ? "" : ", ") + std::string(spelling);
    if (*option.valueName)
        out += std::string(" ") + option.valueName;
    return out;
}

} // namespace velno::cli
