#include "sim/sim_options.h"

#include "protocol/translatable_text.h"

#include <charconv>
#include <map>

namespace velno::sim {

namespace {

std::optional<long> number(const std::string& text, int base = 10) {
    long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (base == 16 || text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) {
        if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X'))
            first += 2;
        base = 16;
    }
    const auto [end, ec] = std::from_chars(first, last, value, base);
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<SimOptions> SimOptions::parse(const std::vector<std::string>& args,
                                            std::string* error) {
    SimOptions o;
    auto fail = [error](const std::string& why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    struct IntOption {
        int* target;
        long min;
        long max;
    };
    const std::map<std::string, IntOption> ints = {
        {"--baud", {&o.baud, 0, 4000000}},
        {"--reply-latency", {&o.replyLatencyMs, 0, 600000}},
        {"--erase-time", {&o.eraseTimeMs, 0, 600000}},
        {"--page-time", {&o.pageTimeMs, 0, 600000}},
        {"--download-timeout", {&o.downloadTimeoutMs, 1, 3600000}},
        {"--silent-before-page", {&o.silentBeforePage, 0, 65535}},
        {"--late-ready-page", {&o.lateReadyPage, 0, 65535}},
        {"--late-ready-ms", {&o.lateReadyMs, 0, 600000}},
        {"--vanish-at-page", {&o.vanishAtPage, 0, 65535}},
        {"--garbage", {&o.garbageBytes, 0, 4096}},
        {"--duplicate-ready-page", {&o.duplicateReadyPage, 0, 65535}},
        {"--drop-byte", {&o.dropByte, 0, 1000000000}},
        {"--stop-reading-after", {&o.stopReadingAfter, 0, 1000000000}},
        {"--vanish-after", {&o.vanishAfter, 1, 1000000000}},
    };
    const std::map<std::string, std::string*> texts = {
        {"--port", &o.port},
        {"--screenshot", &o.screenshot},
        {"--log", &o.logFile},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue)
                return inlineValue;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--headless") {
            o.headless = true;
        } else if (name == "--once") {
            o.once = true;
        } else if (name == "--no-download-answer") {
            o.noDownloadAnswer = true;
        } else if (name == "--wrong-ack") {
            const auto text = value();
            const auto v = text ? number(*text) : std::nullopt;
            if (!v || *v < 0 || *v > 255 || *v == 75)
                return fail(
                    coreText("velno-sim",
                             QT_TRANSLATE_NOOP("velno-sim",
                                               "{option} needs a byte 0..255 other than 75 ('K')"),
                             {{"option", name}}));
            o.wrongAck = static_cast<std::uint8_t>(*v);
        } else if (const auto it = ints.find(name); it != ints.end()) {
            const auto text = value();
            const auto v = text ? number(*text) : std::nullopt;
            if (!v || *v < it->second.min || *v > it->second.max)
                return fail(coreText(
                    "velno-sim",
                    QT_TRANSLATE_NOOP("velno-sim", "{option} needs a whole number {min}..{max}"),
                    {{"option", name},
                     {"min", std::to_string(it->second.min)},
                     {"max", std::to_string(it->second.max)}}));
            *it->second.target = static_cast<int>(*v);
        } else if (const auto t = texts.find(name); t != texts.end()) {
            const auto text = value();
            if (!text || text->empty())
                return fail(coreText("velno-sim",
                                     QT_TRANSLATE_NOOP("velno-sim", "{option} needs a path"),
                                     {{"option", name}}));
            *t->second = *text;
        } else {
            return fail(coreText("velno-sim",
                                 QT_TRANSLATE_NOOP("velno-sim", "unknown option {option}"),
                                 {{"option", args[i]}}));
        }
    }
    if ((o.lateReadyPage >= 0) != (o.lateReadyMs > 0))
        return fail(coreText(
            "velno-sim",
            QT_TRANSLATE_NOOP("velno-sim", "--late-ready-page and --late-ready-ms go together")));
    return o;
}

std::string SimOptions::helpText() {
    return coreText("velno-sim", QT_TRANSLATE_NOOP("velno-sim", R"(Usage: velno-sim [options]
The virtual VELNO module. It opens a pseudo-terminal and prints its path as the first line
(or uses --port PATH); a panel opens that path as its serial port.

  --port PATH              use this line instead of a new pseudo-terminal
  --headless               no screen window; serve one client after another until
                           stopped (SIGINT, SIGTERM)
  --once                   end when the first client closes the line
  --screenshot FILE        on exit, write the display as a 320 x 240 PNG (set pixels black)
  --log FILE               write every command understood, one a line
  --help                   show this text

Timing:
  --baud N                 pace the line at N baud, 10 bits a byte (0: unpaced, the default);
                           ESC "RS" n from the panel switches to option n's rate
  --reply-latency MS       delay before every answer
  --erase-time MS          time from "ErasE" to its ready byte
  --page-time MS           time from a page's "WritE" to its ready byte
  --download-timeout MS    give up a download that stays quiet this long (default 3000),
                           counted from the last byte received or sent; not while a
                           ready byte is held back (--late-ready-ms)

Faults (pages count from 0; the ready byte for page N is the one that releases it):
  --no-download-answer     never answer the download request
  --wrong-ack BYTE         answer the download request with BYTE instead of 'K'
  --silent-before-page N   send no ready byte for page N
  --late-ready-page N      delay the ready byte for page N ...
  --late-ready-ms MS       ... by MS milliseconds
  --vanish-at-page N       close the line instead of sending the ready byte for page N
  --garbage N              send N unasked random bytes after every answer
  --duplicate-ready-page N send the ready byte for page N twice, the copy 30 ms later
                           in a write of its own

Faults at a byte of the line (bytes count from 0 since the line was opened):
  --drop-byte N            lose byte N before the module sees it
  --stop-reading-after N   read N bytes, then stop reading the line; the far end's writes
                           back up until the module reads again
  --vanish-after N         close the line once N bytes have come in
)"));
}

} // namespace velno::sim
