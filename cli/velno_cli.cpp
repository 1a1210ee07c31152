/*
 * Turns the words of a command line into steps and runs them on one or more serial ports.
 * runVelno() reads every option first, answers version, help, listing and export without a port,
 * then checks the arguments and builds the steps, and only then calls runJobs(). A bad argument,
 * script or file therefore returns 2 before anything is sent. runJobs() makes one StepRunner for
 * each port on a single event loop, prints what their signals report and returns the highest
 * outcome, or 130 after Ctrl-C. The help texts stand in tables as source text and are translated
 * when printed.
 */
#include "cli/velno_cli.h"

#include "cli/command_listing.h"
#include "cli/escaped_lines.h"
#include "cli/export_c.h"
#include "cli/serial_device_check.h"
#include "images/direct_print.h"
#include "images/download_pace.h"
#include "images/file_name_order.h"
#include "images/image_rom.h"
#include "images/image_rom_chain.h"
#include "images/image_rom_files.h"
#include "protocol/field_value.h"
#include "protocol/line_settings.h"
#include "protocol/module_interface.h"
#include "script/byte_entry.h"
#include "script/command_script.h"
#include "script/script_steps.h"
#include "serial/line_clock.h"
#include "serial/step_runner.h"
#include "serial/termination_signals.h"
#include "translations/language.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace velno {

namespace fs = std::filesystem;

namespace {

// The values equal those of job::Outcome, because runJobs() casts an outcome straight to the exit
// status.
enum Exit { kDone = 0, kFailed = 1, kUsage = 2, kNoPort = 3 };

// A text of velno in the operator's language, its {name}s replaced by the facts given (a
// translation may leave any of them out).
std::string said(const char* source,
                 std::initializer_list<std::pair<const char*, std::string>> facts = {}) {
    // A placeholder without a fact stays in the text as it is. The help relies on this: {rates}
    // and the like pass through here and are filled in later by withFacts().
    std::string text = translatedText("velno", source).toStdString();
    std::string out;
    // One pass from left to right, and an inserted value is not scanned again: a port name that
    // itself contains "{port}" is printed as given. "{option} needs a value" with option = --baud
    // gives "--baud needs a value".
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [name, value] : facts) {
            const std::string placeholder = std::string("{") + name + "}";
            if (text.compare(i, placeholder.size(), placeholder) == 0) {
                out += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        // Copying byte by byte is fine for UTF-8, as the pieces of a longer character follow one
        // another unchanged.
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// What a script read from standard input is called in messages.
const char* const kStandardInput = "(standard input)";

// QT_TRANSLATE_NOOP only marks the text and yields the source, so the language may be chosen after
// these constants exist; said() looks the translation up at each use. {reply-ms} and
// {erase-factor} wait for withFacts().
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

// The numbers have to agree with Exit and with the 128 + SIGINT that runJobs() returns. Texts of
// this kind are the only place where a user learns them.
const char* const kExitCodes =
    QT_TRANSLATE_NOOP("velno", "Exit status:\n"
                               "  0  done\n"
                               "  1  the module did not answer or an exchange failed\n"
                               "  2  usage, a bad argument or a bad script; nothing was sent\n"
                               "  3  the port could not be opened\n"
                               "  130  stopped by Ctrl-C\n"
                               "With several ports, the highest status of any port.\n");

// One row of the help, which is also the list of known commands: runVelno() refuses a name without
// a row. The usage line is printed as it stands, while text and options go through said().
struct CommandHelp {
    const char* name;
    const char* usage;
    const char* text;
    const char* options; // its own options, before the common ones
};

// A new row also needs its branch in runVelno(); without one the command would reach runJobs()
// with no steps. Where a command has no options of its own the field is an empty string, not null,
// because commandHelp() reads its first character.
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
    {"demo", "velno demo NAME",
     QT_TRANSLATE_NOOP(
         "velno",
         "Runs one of the panel's demonstrations, paced as in the panel. NAME is its caption or\n"
         "one of text1, text2, text3, line, box, circle, ellipse.\n"),
     ""},
};

// The name must match exactly, case included, unlike the names after send and demo. The pointer
// leads into the static table and stays valid; null means unknown.
const CommandHelp* findCommand(const QString& name) {
    for (const CommandHelp& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// The help with the module's facts filled in where they are kept: {rates}, {reply-ms} and
// {erase-factor}.
std::string withFacts(std::string text) {
    // The values come from the constants the program itself works with, so the help cannot drift
    // away from them. The word between the last rates is translated separately.
    const std::pair<std::string_view, std::string> facts[] = {
        {"{rates}", module::selectableBaudRatesText(said(QT_TRANSLATE_NOOP("velno", " or ")))},
        {"{reply-ms}", std::to_string(module::kReplyBound.count())},
        {"{erase-factor}", std::to_string(module::kEraseFactor)},
    };
    // Every occurrence is replaced. The search goes on behind the inserted value, so a value
    // containing its own mark could not loop for ever.
    for (const auto& [mark, value] : facts)
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

// The help is put together from blocks that are translated one by one, so the common options and
// the exit codes are shared with commandHelp(). withFacts() runs last, over the whole text, and so
// fills in marks from any block.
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

// The usage line goes in as a fact of the translated "Usage:" text, which leaves the command's
// syntax the same in every language.
std::string commandHelp(const CommandHelp& c) {
    std::string out = said(QT_TRANSLATE_NOOP("velno", "Usage: {usage}"), {{"usage", c.usage}}) +
                      "\n\n" + said(c.text) + "\n";
    // A command without options of its own gets no empty heading.
    if (*c.options)
        out += said(QT_TRANSLATE_NOOP("velno", "Options of {command}:"), {{"command", c.name}}) +
               "\n" + said(c.options);
    out += said(kCommonOptions);
    out += languageOptionHelp().toStdString();
    out += "\n";
    out += said(kExitCodes);
    return withFacts(std::move(out));
}

// A value from outside quoted in a message: on one line, every control byte escaped.
std::string quoted(const QString& value) {
    // The quotes make an empty value or one with blanks at its ends visible in the message.
    return "'" + escapedFileName(value.toStdString()) + "'";
}

// Returns the status as well as printing, so that a check can end with "return usage(...)". The
// text in `what` must have been translated and its outside values quoted by the caller.
int usage(const std::string& what) {
    std::cerr << "velno: " << what << "\n"
              << said(QT_TRANSLATE_NOOP("velno", "Try 'velno --help'.")) << "\n";
    return kUsage;
}

// Either name selects the demonstration, in any case; the short one spares quoting or typing the
// blanks of the caption.
struct DemoName {
    const char* shortName;
    const char* caption;
    DemoKind kind;
};
const DemoName kDemos[] = {
    {"text1", "Text Demo 1", DemoKind::TextDemo1},
    {"text2", "Text Demo 2", DemoKind::TextDemo2},
    {"text3", "Text Demo 3", DemoKind::TextDemo3},
    {"line", "Line Graphic Demo", DemoKind::LineGraphic},
    {"box", "Box Graphic Demo", DemoKind::BoxGraphic},
    {"circle", "Circle Graphic Demo", DemoKind::CircleGraphic},
    {"ellipse", "Ellipse Graphic Demo", DemoKind::EllipseGraphic},
};

// Rounds to the nearest second, for times of zero or more: 75.4 gives "1:15". Minutes are not
// turned into hours, so 3700 seconds read "61:40".
std::string duration(double seconds) {
    const int s = static_cast<int>(seconds + 0.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", s / 60, s % 60);
    return buffer;
}

// Shows the progress of the downloads: a bar on a terminal with one port, lines otherwise.
class ProgressView {
public:
    // The stream for the bar is held by reference and has to outlive the view. The prefix with the
    // port's name applies to the plain lines only, since a bar is shown for a single port.
    ProgressView(bool bar, bool prefix, std::ostream& barOut)
        : bar_(bar), prefix_(prefix), barOut_(barOut) {}

    // `pages` have been handed to the line, each sample when the module took the page before.
    void update(const QString& port, int pages, int pageCount, const LineSettings& line) {
        // Without pages there is nothing to show, and the bar's width below is divided by the
        // count.
        if (pageCount <= 0)
            return;
        // The first call for a port creates its state; later calls find it again with the samples
        // taken so far, and their page count no longer changes it.
        auto& state = ports_.try_emplace(port.toStdString(), pageCount).first->second;
        // The sample goes in before percent, rate and time left are read, so that all three
        // describe the same moment.
        state.pace.update(pages, DownloadPace::Clock::now());
        const int percent = state.pace.percent();
        std::string rate;
        // Until a rate has been measured the text stays empty and the line simply lacks it. 11520
        // bytes a second are shown as "11.5 kB/s".
        if (const auto bytesPerSecond = state.pace.bytesPerSecond()) {
            char text[32];
            std::snprintf(text, sizeof text, "  %.1f kB/s", *bytesPerSecond / 1000.0);
            rate = text;
        }
        const auto left = state.pace.left(line);
        char figures[128];
        std::snprintf(figures, sizeof figures, "%d/%d pages %3d%%%s  %s left", pages, pageCount,
                      percent, rate.c_str(), duration(left.count()).c_str());
        if (bar_) {
            constexpr int kWidth = 30;
            // Whole cells only: 75 of 151 pages are 75 x 30 / 151 = 14 filled cells and 16 open
            // ones. Only the last page fills the bar.
            const int filled = pages * kWidth / pageCount;
            // The carriage return draws over the previous bar, and the blanks at the end wipe out
            // what a longer line left behind. No newline is written, so the flush is needed to
            // make it appear.
            barOut_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
                    << std::string(static_cast<size_t>(kWidth - filled), '-') << "] " << figures
                    << "   " << std::flush;
            // Remembers that the terminal's line is still open, for endBar().
            state.barShown = true;
            return;
        }
        // A line at every tenth of the way, and at the last page.
        const int tenth = percent / 10;
        // A percent of 0 to 9 is tenth 0, which is above the initial -1, so the first page
        // reported gets a line; the next comes at 10 percent. Comparing the pages keeps a repeated
        // report of the last page from printing twice.
        if (pages > state.lastPages && (tenth > state.lastTenth || pages == pageCount)) {
            state.lastTenth = tenth;
            state.lastPages = pages;
            std::cout << (prefix_ ? port.toStdString() + ": " : "") << figures << "\n"
                      << std::flush;
        }
    }

    // Ends a bar's line before other text is printed.
    void endBar(const QString& port) {
        // Does nothing where no bar is open, so the handlers for the status and for the end can
        // both call it; clearing the flag keeps the second call from adding an empty line.
        auto it = ports_.find(port.toStdString());
        if (it != ports_.end() && it->second.barShown) {
            barOut_ << "\n" << std::flush;
            it->second.barShown = false;
        }
    }

private:
    struct State {
        explicit State(int pageCount) : pace(pageCount) {}
        DownloadPace pace;
        // Below every real tenth, so that the first report counts as progress.
        int lastTenth = -1;
        int lastPages = 0;
        bool barShown = false;
    };
    bool bar_;
    bool prefix_;
    std::ostream& barOut_; // the terminal itself: the bar's carriage returns pass unescaped
    std::map<std::string, State> ports_;
};

// What a job that failed is told with: a port that is no serial device says so rather than
// passing on the error of a terminal request made to a file.
std::string failureText(const StepRunner& job) {
    // Asked only when the opening failed, as other failures already carry a fitting text. The name
    // is converted to the file system's encoding for the check.
    if (job.outcome() == job::Outcome::PortNotOpened &&
        isNotASerialPort(QFile::encodeName(job.port()).toStdString()))
        return job.port().toStdString() + " is not a serial port";
    return job.failure().toStdString();
}

// Blocks until every port's job has ended. The handlers below capture locals by reference, which
// holds because the event loop runs and returns inside this function.
int runJobs(const QStringList& ports, const StepRunnerSettings& base,
            const std::vector<job::Step>& steps, std::ostream& barOut) {
    const bool several = ports.size() > 1;
    // The bar needs standard error to be a terminal, and a single port: several bars would
    // overwrite each other on the one line.
    ProgressView progress(!several && ::isatty(STDERR_FILENO), several, barOut);
    std::vector<std::unique_ptr<StepRunner>> jobs;
    int running = 0;
    const auto prefix = [&](const QString& port) {
        return several ? port.toStdString() + ": " : std::string();
    };
    for (const QString& port : ports) {
        StepRunnerSettings settings = base;
        settings.port = port;
        auto job = std::make_unique<StepRunner>(settings, steps);
        // The handlers take this plain pointer by value: `job` is moved into the list at the end
        // of the round, while the object it points to stays where it is.
        StepRunner* j = job.get();
        QObject::connect(j, &StepRunner::answer, [&, j](const QString& text) {
            std::cout << prefix(j->port()) << text.toStdString() << "\n" << std::flush;
        });
        QObject::connect(j, &StepRunner::downloadProgress, [&, j](int pages, int count) {
            progress.update(j->port(), pages, count, j->lineSettings());
        });
        QObject::connect(j, &StepRunner::downloadStatus, [&, j](const QString& text) {
            // An open bar is closed first, or the status would be written on behind it.
            progress.endBar(j->port());
            std::cout << prefix(j->port()) << text.toStdString() << "\n" << std::flush;
        });
        // A failed port is reported at once while the others go on. The last one to end leaves the
        // event loop, whatever the outcomes; the status is worked out afterwards.
        QObject::connect(j, &StepRunner::ended, [&, j] {
            progress.endBar(j->port());
            if (j->outcome() != job::Outcome::Done)
                std::cerr << "velno: " << j->port().toStdString() << ": " << failureText(*j) << "\n"
                          << std::flush;
            if (--running == 0)
                QCoreApplication::exit(0);
        });
        jobs.push_back(std::move(job));
    }
    // Counted before the event loop runs. No job has started yet, so none can have lowered the
    // number.
    running = static_cast<int>(jobs.size());
    // Ctrl-C, SIGTERM and SIGHUP stop the jobs the way the panel's Stop does (a download between
    // two pages, with its account of the pages sent) instead of cutting the line mid-packet.
    TerminationSignals termination;
    // The first signal decides the exit status: SIGTERM followed by Ctrl-C still counts as
    // SIGTERM. Zero means that none came.
    int stoppedBy = 0;
    QObject::connect(&termination, &TerminationSignals::received, [&](int signal) {
        if (stoppedBy == 0)
            stoppedBy = signal;
        // Jobs that have ended already are left alone; the others report their own end through
        // `ended`, which also leaves the event loop.
        for (auto& job : jobs)
            if (!job->finished())
                job->stop();
    });
    // Queued, so that the jobs start inside exec(). A port that cannot be opened may end its job
    // at once, and an exit() called before exec() would be lost, leaving the loop running with
    // nothing to do.
    for (auto& job : jobs)
        QMetaObject::invokeMethod(job.get(), &StepRunner::start, Qt::QueuedConnection);
    QCoreApplication::exec();

    // The numbers of the outcomes rise with their rank, so the maximum is the worst: one port that
    // failed (1) and one that did not open (3) give 3.
    int status = kDone;
    for (const auto& job : jobs) {
        status = std::max(status, static_cast<int>(job->outcome()));
        // A single port has already told its outcome above; the summary line is for telling
        // several apart.
        if (!several)
            continue;
        char seconds[32];
        // One decimal is enough here: 12345 ms are shown as "12.3 s".
        std::snprintf(seconds, sizeof seconds, "%.1f s", job->elapsedMs() / 1000.0);
        std::cout << job->port().toStdString() << "  "
                  << (job->outcome() == job::Outcome::Done
                          ? std::string("done")
                          : "failed (" + std::to_string(static_cast<int>(job->outcome())) +
                                "): " + failureText(*job))
                  << "  " << seconds << "\n";
    }
    std::cout.flush();
    // Ended by Ctrl-C: the shell's status for it. A job stopped by SIGTERM or SIGHUP tells its
    // own outcome, as it always has.
    if (stoppedBy == SIGINT)
        return 128 + SIGINT;
    return status;
}

// Nothing for text that is no whole number, for one too large for an int, and for zero or less:
// "96x", "0" and "-5" are all refused.
std::optional<int> positive(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

int runVelno(const QStringList& args) {
    // Every message may quote what came from outside; none passes a raw control byte on.
    EscapedStream out(std::cout);
    // Named although messages are written to std::cerr, because runJobs() needs the raw stream
    // behind it.
    EscapedStream err(std::cerr);
    QStringList ports;
    StepRunnerSettings settings;
    // Kept as text, because the command that gives them their meaning may come later on the line.
    std::map<QString, QString> fieldOptions; // --x, --y, --layer
    QStringList plain;
    bool help = false;
    bool raw = false; // print-bmp: send a file that is not a one-bit BMP all the same
    bool version = false;
    bool optionsEnded = false;
    // Options may stand before or after the command. Only words starting with two dashes count as
    // options, so "-5", "-" and "-o" reach the command as arguments; "-h" is the one exception.
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            if (!optionsEnded && arg == QLatin1String("-h"))
                help = true;
            else
                plain << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            // From here on every word is an argument, even "--help" or "-h", which allows text
            // that looks like an option.
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--raw")) {
            raw = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        QString value;
        // "--baud=9600" is split at the first equals sign, so a value may contain further ones.
        // "--port=" gives an empty value, which is a different case from a missing one.
        const int equals = arg.indexOf(QLatin1Char('='));
        if (equals > 0) {
            value = arg.mid(equals + 1);
            arg = arg.left(equals);
        }
        static const QStringList withValue = {"--port", "--baud", "--timeout",
                                              "--x",    "--y",    "--layer"};
        // The options without a value were compared whole above, so "--raw=1" arrives here as
        // "--raw" and is refused as unknown.
        if (!withValue.contains(arg))
            return usage(said(QT_TRANSLATE_NOOP("velno", "unknown option {option}"),
                              {{"option", quoted(arg)}}));
        if (equals < 0) {
            // The following word is the value whatever it looks like, and the index steps over it
            // so that it is not read again as an argument.
            if (i + 1 >= args.size())
                return usage(said(QT_TRANSLATE_NOOP("velno", "{option} needs a value"),
                                  {{"option", arg.toStdString()}}));
            value = args[++i];
        }
        if (arg == QLatin1String("--port")) {
            if (value.isEmpty())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--port: expected a port name, got ''")));
            // The same device under two names is given twice as well.
            const auto same = [](const QString& a, const QString& b) {
                // The canonical path is empty for a name that does not exist. Without the check
                // for that, two different missing ports would count as the same one.
                const QString ca = QFileInfo(a).canonicalFilePath();
                const QString cb = QFileInfo(b).canonicalFilePath();
                return a == b || (!ca.isEmpty() && ca == cb);
            };
            for (const QString& given : ports)
                if (same(given, value))
                    return usage(said(QT_TRANSLATE_NOOP("velno", "--port: {port} is given twice"),
                                      {{"port", quoted(value)}}));
            ports << value;
        } else if (arg == QLatin1String("--baud")) {
            // Only the form is checked here; whether the port can run at this rate shows when it
            // is opened.
            const auto baud = positive(value);
            if (!baud)
                return usage(
                    said(QT_TRANSLATE_NOOP(
                             "velno", "--baud: expected a rate in bits per second, got {value}"),
                         {{"value", quoted(value)}}));
            settings.baud = *baud;
        } else if (arg == QLatin1String("--timeout")) {
            // Checked here, where it is read: every bound derived from it (five times as long
            // for an erase) stays far within what the timers take.
            bool ok = false;
            // Read as 64 bits so that a number too large for an int still meets the limit below;
            // one too large even for this clears ok. The error names the limit in both cases.
            const qlonglong ms = value.toLongLong(&ok);
            if (!ok || ms <= 0 || ms > LineBounds::kLongestReply.count())
                return usage(
                    said(QT_TRANSLATE_NOOP("velno", "--timeout: expected a time in milliseconds "
                                                    "from 1 to {longest}, got {value}"),
                         {{"longest", std::to_string(LineBounds::kLongestReply.count())},
                          {"value", quoted(value)}}));
            settings.timeout = std::chrono::milliseconds(ms);
        } else {
            // Given twice, the last value stands. Range and command are checked further down.
            fieldOptions[arg] = value;
        }
    }

    // Comes before help and before the check for a command, so --version works alone and in any
    // company.
    if (version) {
        std::cout << "velno " VELNO_VERSION "\n";
        return kDone;
    }
    if (plain.isEmpty()) {
        if (help) {
            std::cout << generalHelp();
            return kDone;
        }
        return usage(said(QT_TRANSLATE_NOOP("velno", "no command given")));
    }
    // Taken out of the list, so that `plain` holds only the command's arguments from here on.
    const QString command = plain.takeFirst();
    const CommandHelp* entry = findCommand(command);
    if (!entry)
        return usage(said(QT_TRANSLATE_NOOP("velno", "unknown command {command}"),
                          {{"command", quoted(command)}}));
    const std::string name = entry->name;
    // The words are joined again, so a caption of two words is found without quotes: velno send
    // LINE TO --help looks up "LINE TO".
    if (help && name == "send" && !plain.isEmpty()) {
        const QString wanted = plain.join(QLatin1Char(' '));
        const CommandEntry* sent = findCommandByName(wanted.toStdString());
        if (!sent)
            return usage(
                said(QT_TRANSLATE_NOOP(
                         "velno", "send: unknown command {command}: velno commands lists them"),
                     {{"command", quoted(wanted)}}));
        std::cout << commandDetail(*sent);
        return kDone;
    }
    if (help) {
        std::cout << commandHelp(*entry);
        return kDone;
    }
    // Answered before the checks on ports, since neither this nor export-c opens one.
    if (name == "commands") {
        if (!plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "commands takes no argument")));
        std::cout << commandListing();
        return kDone;
    }
    if (name == "export-c") {
        // "-o" begins with a single dash and has therefore stayed among the arguments. The order
        // is fixed: script, -o, target.
        if (plain.size() != 3 || plain[1] != QLatin1String("-o"))
            return usage(said(
                QT_TRANSLATE_NOOP("velno", "export-c takes a script, -o and the C file to write")));
        return exportScriptC(plain[0].toStdString(), plain[2].toStdString(), std::cout, std::cerr);
    }
    // Refused rather than ignored, so that a misplaced option does not go unnoticed. The map is
    // sorted, so with --x and --layer both given the message names --layer.
    if (!fieldOptions.empty() && name != "print-bmp")
        return usage(said(QT_TRANSLATE_NOOP("velno", "{option} belongs to print-bmp"),
                          {{"option", fieldOptions.begin()->first.toStdString()}}));
    if (raw && name != "print-bmp")
        return usage(said(QT_TRANSLATE_NOOP("velno", "--raw belongs to print-bmp")));
    if (ports.size() > 1 && name != "send" && name != "send-bytes" && name != "run" &&
        name != "download")
        return usage(said(QT_TRANSLATE_NOOP(
            "velno", "only send, send-bytes, run and download take several --port")));
    // Filled in after the count was checked; every command from here on has at least one port.
    if (ports.isEmpty())
        ports << SerialLink::defaultPortName();

    std::vector<job::Step> steps;
    // Prints the usage error itself; the caller only returns kUsage on false. `what` is source
    // text marked for translation and is looked up here.
    const auto takes = [&](int count, const char* what) -> bool {
        if (plain.size() == count)
            return true;
        usage(said(QT_TRANSLATE_NOOP("velno", "{command} takes {what}"),
                   {{"command", name}, {"what", said(what)}}));
        return false;
    };
    if (name == "send") {
        std::vector<std::string> words;
        for (const QString& word : plain)
            words.push_back(word.toStdString());
        // The words stay separate, so that a text the shell passed as one argument keeps its
        // blanks. The parsed command may be taken only after ok().
        const ParsedCommand parsed = parseCommandWords(words);
        if (!parsed.ok()) {
            std::cerr << "velno: send: " << parsed.error << "\n";
            return kUsage;
        }
        steps.emplace_back(*parsed.send);
    } else if (name == "send-bytes") {
        if (plain.isEmpty())
            return usage(said(QT_TRANSLATE_NOOP("velno", "send-bytes takes the bytes to send")));
        // Joined by one blank, so "1B 43" works as one word or as two. The column in an error
        // counts along this joined text, which is why the message quotes it whole.
        const std::string entry = plain.join(QLatin1Char(' ')).toStdString();
        const ByteEntry parsed = parseByteEntry(entry);
        if (!parsed.ok()) {
            std::cerr << "velno: send-bytes: '" << escapedFileName(entry) << "': column "
                      << parsed.error->column << ": " << parsed.error->message << "\n";
            return kUsage;
        }
        steps.emplace_back(ScriptBytes{parsed.bytes});
    } else if (name == "id" || name == "free") {
        if (!takes(0, QT_TRANSLATE_NOOP("velno", "no argument")))
            return kUsage;
        steps.emplace_back(job::Ask{name == "id" ? job::Query::Id : job::Query::FreeBuffer});
    } else if (name == "baud") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one rate")))
            return kUsage;
        const auto rate = positive(plain[0]);
        // A word that is no number and a rate the module does not offer both end without an
        // option, and share one message that lists the rates.
        const auto option = rate ? module::baudOptionOf(*rate) : std::nullopt;
        if (!option) {
            std::cerr << "velno: baud: "
                      << said(QT_TRANSLATE_NOOP("velno", "expected a rate: {rates}, got {value}"),
                              {{"rates", module::selectableBaudRatesText(
                                             said(QT_TRANSLATE_NOOP("velno", " or ")))},
                               {"value", quoted(plain[0])}})
                      << "\n";
            return kUsage;
        }
        // Both are needed: the option number goes to the module, the rate sets the PC side.
        steps.emplace_back(ScriptBaud{*rate, *option});
    } else if (name == "print-bmp") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one file")))
            return kUsage;
        // An option that was not given takes the fallback without a check. A bad value is reported
        // here and comes back empty.
        const auto field = [&](const char* option, ArgKind kind,
                               int fallback) -> std::optional<int> {
            const auto it = fieldOptions.find(QLatin1String(option));
            if (it == fieldOptions.end())
                return fallback;
            const FieldValueResult value = convertField(it->second.toStdString(), kind);
            if (!value.ok())
                std::cerr << "velno: print-bmp: " << option << " " << quoted(it->second) << ": "
                          << rangeHint(kind) << "\n";
            return value.value;
        };
        // All three are converted before the test, so that one run names every bad value and not
        // just the first.
        const auto x = field("--x", ArgKind::Word, 0);
        const auto y = field("--y", ArgKind::Word, 0);
        const auto layer = field("--layer", ArgKind::Byte, 2);
        if (!x || !y || !layer)
            return kUsage;
        // The narrowing casts lose nothing, as the kinds given above limit X and Y to 32767 and
        // the layer to 255.
        auto print = prepareDirectPrint(
            plain[0].toStdString(), static_cast<std::uint16_t>(*x), static_cast<std::uint16_t>(*y),
            static_cast<std::uint8_t>(*layer), "print-bmp: ", std::cerr, raw);
        if (!print)
            return kUsage;
        steps.emplace_back(std::move(*print));
    } else if (name == "download") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one folder or .Rom file")))
            return kUsage;
        // The folder's "BmpImage.Rom" is written once a port has opened.
        auto download = prepareDownload(plain[0].toStdString(), "download: ", std::cout, std::cerr,
                                        RomFileWrite::WhenSending);
        if (!download)
            return kUsage;
        steps.emplace_back(std::move(*download));
    } else if (name == "run") {
        if (!takes(1, QT_TRANSLATE_NOOP("velno", "one script")))
            return kUsage;
        // "-": the script comes from standard input, bounded as a file is; its relative
        // paths are taken from the current folder.
        std::optional<std::vector<job::Step>> script;
        if (plain[0] == QLatin1String("-")) {
            // The reading reports its own errors. When it fails `script` stays empty, so both ways
            // meet in the one check below.
            const auto text = readScriptText(std::cin, kStandardInput, std::cerr);
            if (text)
                script = prepareScriptText(*text, kStandardInput, {}, std::cout, std::cerr);
        } else {
            script = prepareScript(plain[0].toStdString(), std::cout, std::cerr);
        }
        if (!script)
            return kUsage;
        steps = std::move(*script);
    } else if (name == "demo") {
        // Joined so that a caption can be typed without quotes: velno demo box graphic demo.
        const QString wanted = plain.join(QLatin1Char(' '));
        const DemoName* found = nullptr;
        for (const DemoName& demo : kDemos)
            if (wanted.compare(QLatin1String(demo.shortName), Qt::CaseInsensitive) == 0 ||
                wanted.compare(QLatin1String(demo.caption), Qt::CaseInsensitive) == 0)
                found = &demo;
        if (!found) {
            std::cerr << "velno: demo: "
                      << said(QT_TRANSLATE_NOOP("velno", "expected text1, text2, text3, line, "
                                                         "box, circle or ellipse (or the "
                                                         "button's caption), got {value}"),
                              {{"value", quoted(wanted)}})
                      << "\n";
            return kUsage;
        }
        steps.emplace_back(job::Demo{found->kind});
    }
    // The raw stream is for the progress bar alone: escaping would turn its carriage return into
    // visible text and break the redrawing.
    return runJobs(ports, settings, steps, err.raw());
}

} // namespace velno
