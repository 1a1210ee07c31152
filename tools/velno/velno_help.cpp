#include "tools/velno/velno_help.h"

#include "protocol/module_interface.h"
#include "tools/velno/velno_words.h"
#include "translations/language.h"

#include <QCoreApplication>

#include <string_view>
#include <utility>

namespace velno::cli {

namespace {

const char* const kCommonOptions = QT_TRANSLATE_NOOP(
    "velno",
    "Options:\n"
    "  --port NAME   the serial port (default: the platform's first, /dev/ttyS0 or COM1)\n"
    "  --baud RATE   the PC side's starting rate (default 19200), 8 data bits, no parity, 1 stop\n"
    "                bit\n"
    "  --timeout MS  how long the module may take to answer, 1 to 3600000 (an hour); default\n"
    "                {reply-ms}, as in the panel; erasing the flash may take {erase-factor} times\n"
    "                as long\n"
    "  -h, --help    this text\n");

const char* const kExitCodes =
    QT_TRANSLATE_NOOP("velno", "Exit status:\n"
                               "  0  done\n"
                               "  1  the module did not answer or an exchange failed\n"
                               "  2  usage, a bad argument or a bad script; nothing was sent\n"
                               "  3  the port could not be opened\n"
                               "  130  stopped by Ctrl-C\n"
                               "With several ports, the highest status of any port.\n");

const CommandHelp kCommands[] = {
    {"send", "velno send NAME [ARG...] [--port NAME]...",
     QT_TRANSLATE_NOOP(
         "velno",
         "Sends one command of the panel: NAME is its two code letters or its button caption, in\n"
         "any case (velno send LINE 30 10 300 200, velno send LI 30 10 300 200, velno send CL 0,\n"
         "velno send \"LINE TO\" 5 6, velno send PRINT \"TARVIMO VELNO\"). Numbers follow the\n"
         "panel's field rules; a bad argument is named with its valid range and nothing is sent.\n"
         "The text of PRINT, GPRINT and DPRINT takes the escapes \\r \\n \\t \\\\ and \\xHH.\n"),
     QT_TRANSLATE_NOOP(
         "velno", "  --port NAME   may be given several times: the command goes to every port\n")},
    {"send-bytes", "velno send-bytes BYTES... [--port NAME]...",
     QT_TRANSLATE_NOOP(
         "velno",
         "Sends bytes as they stand, whatever command they make, as the traffic monitor's\n"
         "\"Send bytes\" line does: hex, two digits a byte (velno send-bytes 1B 43 4C 00, or\n"
         "1B434C00), or text in double quotes with the escapes \\xHH \\r \\n \\t \\\\ and \\\"\n"
         "(velno send-bytes '\"AT\\r\\n\"'); text outside ASCII goes out in code page 949. The\n"
         "words are joined by one blank. A malformed entry (an odd number of hex digits, \\x\n"
         "without two hex digits) is named with its column and nothing is sent.\n"),
     QT_TRANSLATE_NOOP("velno",
                       "  --port NAME   may be given several times: the bytes go to every port\n")},
    {"commands", "velno commands",
     QT_TRANSLATE_NOOP(
         "velno",
         "Lists every command send takes: its two code letters, its button caption and its\n"
         "arguments in order, each with its kind and valid range. velno send NAME --help shows\n"
         "one of them.\n"),
     ""},
    {"id", "velno id",
     QT_TRANSLATE_NOOP(
         "velno", "Asks the module for its identification (GetID) and prints the character the\n"
                  "panel shows, byte 1 of the answer, and the whole answer in hexadecimal.\n"),
     ""},
    {"free", "velno free",
     QT_TRANSLATE_NOOP("velno", "Asks the module for the free space of its receive buffer (Read "
                                "Buffer Free) and prints it.\n"),
     ""},
    {"baud", "velno baud RATE",
     QT_TRANSLATE_NOOP(
         "velno",
         "Tells the module to change its rate (ESC \"RS\" with the rate's option number), then\n"
         "switches the PC side, as the System page does.\nRATE is one of {rates}.\n"),
     ""},
    {"print-bmp", "velno print-bmp FILE [--x N] [--y N] [--layer N] [--raw]",
     QT_TRANSLATE_NOOP(
         "velno",
         "BMP Direct Print: sends ESC \"BD\", X, Y and the layer, then every byte of FILE.\n"
         "FILE must be a regular file of at most 1 MiB (1048576 bytes); a FIFO, a device, a\n"
         "link or a larger file is refused before anything is sent. A file that is not a one-bit\n"
         "BMP (the module will not draw it) is refused with exit status 2, naming why, unless\n"
         "--raw is given.\n"),
     QT_TRANSLATE_NOOP("velno", "  --x N         X, 0 to 32767 (default 0)\n"
                                "  --y N         Y, 0 to 32767 (default 0)\n"
                                "  --layer N     layer, 0 to 255 (default 2)\n"
                                "  --raw         send FILE as it is, whatever it holds\n")},
    {"download", "velno download DIR|FILE.Rom [--port NAME]...",
     QT_TRANSLATE_NOOP(
         "velno",
         "Builds DIR's \"BmpImage.Rom\" as the BMP page does (the same lines as velno-rom build)\n"
         "or takes a built file, then downloads it into the module's flash. A terminal shows a\n"
         "progress bar (pages, percent, the rate once measured, the time left at the line's\n"
         "rate), anything else gets plain progress lines. The outcome is told in the panel's "
         "words. "
         "Ctrl-C stops it between two\n"
         "pages and tells how many reached the module.\n"),
     QT_TRANSLATE_NOOP(
         "velno",
         "  --port NAME   may be given several times: every module is flashed at once, and one\n"
         "                line per port sums up the outcome\n")},
    {"run", "velno run SCRIPT|- [--port NAME]...",
     QT_TRANSLATE_NOOP(
         "velno",
         "Runs a command script: one command a line, by code letters or caption with its\n"
         "arguments as for send, strings in double quotes (escapes \\\" \\\\ \\r \\n \\t \\xHH),\n"
         "# comments, and the steps wait 250ms, baud 115200, download DIR, print-bmp FILE X Y\n"
         "LAYER (relative paths from the script's folder), bytes 1B 43 4C 00 (read as send-bytes\n"
         "reads its words). The whole script is read first: an error names FILE:LINE:COLUMN and\n"
         "what was expected, and nothing is sent. SCRIPT must be\n"
         "a regular file of at most 16 MiB (16777216 bytes); print-bmp files are sent as they\n"
         "are, at most 1 MiB each. With - the script is read from standard input (relative paths\n"
         "from the current folder). Ctrl-C stops it after the step on the line and exits with "
         "130.\n"),
     QT_TRANSLATE_NOOP(
         "velno",
         "  --port NAME   may be given several times: the script runs on every port at once\n")},
    {"export-c", "velno export-c SCRIPT -o NAME.c",
     QT_TRANSLATE_NOOP(
         "velno",
         "Writes the script as C for a microcontroller: a function velno_status NAME(velno_dev "
         "*dev)\n"
         "that makes the same calls of the firmware library (firmware/velno.c): a wait becomes\n"
         "velno_wait, baud velno_change_baud, download DIR an embedded image ROM and\n"
         "velno_download, print-bmp an embedded file. Nothing is sent.\n"),
     ""},
    {"decode", "velno decode FILE|- [--screenshot FILE] [--log FILE]",
     QT_TRANSLATE_NOOP(
         "velno",
         "Reads a raw capture of the line to the module (the bytes as a serial tool saved them;\n"
         "- reads standard input) as velno listen reads a port: one row per command, with where\n"
         "it begins in the file (in bytes), the command, its fields and its bytes in the traffic\n"
         "monitor's words; bytes the module ignores are rows of their own. A virtual module\n"
         "takes the same bytes. FILE must be a regular file of at most 1 GiB. Nothing is sent.\n"),
     QT_TRANSLATE_NOOP(
         "velno", "  --screenshot FILE  at the end, the virtual module's screen as a 320 x 240 "
                  "PNG\n"
                  "  --log FILE    the rows, also written into FILE as they come\n")},
    {"listen", "velno listen [--port NAME] [--baud RATE|auto] [--answers PORT] [--for DURATION]",
     QT_TRANSLATE_NOOP(
         "velno",
         "Listens to a line another device drives (a second adapter's receive pin on your\n"
         "board's transmit line): the port is opened for reading only, so that nothing can be\n"
         "written to it. Every command is one row: the time, the command, its fields and its\n"
         "bytes in the traffic monitor's words; bytes the module ignores are rows of their own.\n"
         "A virtual module takes the same bytes and follows a rate change as the module does.\n"
         "It ends at Ctrl-C (status 130), after --for, or when the port closes.\n"),
     QT_TRANSLATE_NOOP(
         "velno",
         "  --baud auto   find the rate from the first bytes: the one at which they decode as\n"
         "                commands\n"
         "  --answers PORT  a second port on the module's transmit line: its answers among the\n"
         "                rows\n"
         "  --for DURATION  end after this long (250ms, 10s; at most 86400s)\n"
         "  --screenshot FILE  at the end, the virtual module's screen as a 320 x 240 PNG\n"
         "  --log FILE    the rows, also written into FILE as they come\n")},
    {"demo", "velno demo NAME",
     QT_TRANSLATE_NOOP(
         "velno",
         "Runs one of the panel's demonstrations, paced as in the panel. NAME is its caption or\n"
         "one of text1, text2, text3, line, box, circle, ellipse.\n"),
     ""},
};

// The help with the module's facts filled in where they are kept: {rates}, {reply-ms} and
// {erase-factor}.
std::string withFacts(std::string text) {
    const std::pair<std::string_view, std::string> facts[] = {
        {"{rates}", module::selectableBaudRatesText(said(QT_TRANSLATE_NOOP("velno", " or ")))},
        {"{reply-ms}", std::to_string(module::kReplyBound.count())},
        {"{erase-factor}", std::to_string(module::kEraseFactor)},
    };
    for (const auto& [mark, value] : facts)
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}
} // namespace

const CommandHelp* findCommand(const QString& name) {
    for (const CommandHelp& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

std::string generalHelp() {
    std::string out = said(QT_TRANSLATE_NOOP(
        "velno",
        "Usage: velno [OPTIONS] COMMAND [ARGUMENTS]\n"
        "\n"
        "Drives the VELNO serial graphic LCD module without the panel's window.\n"
        "\n"
        "Commands:\n"
        "  send NAME [ARG...]     send one command of the panel\n"
        "  send-bytes BYTES...    send bytes as they stand: hex (1B 43 4C 00) or \"text\"\n"
        "  commands               list the commands send takes, with their arguments\n"
        "  id                     ask for the module's identification (GetID)\n"
        "  free                   ask for the free space of its receive buffer\n"
        "  baud RATE              tell the module a new rate, then switch the PC side\n"
        "  print-bmp FILE         BMP Direct Print of a file (--x, --y, --layer)\n"
        "  download DIR|FILE.Rom  build the image ROM and flash it\n"
        "  run SCRIPT|-           run a command script (-: from standard input)\n"
        "  demo NAME              run one of the seven demonstrations\n"
        "  listen                 decode a line another device drives, writing nothing\n"
        "  decode FILE|-          decode a raw capture of the line\n"
        "  export-c SCRIPT -o NAME.c  write the script as C for the firmware library\n"
        "\n"));
    out += said(kCommonOptions);
    out += languageOptionHelp().toStdString();
    out += said(QT_TRANSLATE_NOOP(
        "velno", "  --version     the program's version\n"
                 "  --port may be given several times for send, send-bytes, run and download.\n"
                 "  velno COMMAND --help describes one command, velno send NAME --help one "
                 "command\n"
                 "  of the module.\n\n"));
    out += said(kExitCodes);
    return withFacts(std::move(out));
}

std::string commandHelp(const CommandHelp& c) {
    std::string out = said(QT_TRANSLATE_NOOP("velno", "Usage: {usage}"), {{"usage", c.usage}}) +
                      "\n\n" + said(c.text) + "\n";
    if (*c.options)
        out += said(QT_TRANSLATE_NOOP("velno", "Options of {command}:"), {{"command", c.name}}) +
               "\n" + said(c.options);
    out += said(kCommonOptions);
    out += languageOptionHelp().toStdString();
    out += "\n";
    out += said(kExitCodes);
    return withFacts(std::move(out));
}

} // namespace velno::cli
