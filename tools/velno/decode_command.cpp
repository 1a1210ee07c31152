// velno decode: a raw capture of a line (the bytes as a serial tool saved them, or standard
// input) read as the traffic to the module.
#include "images/bounded_file_reader.h"
#include "tools/velno/tap_report.h"
#include "tools/velno/velno_commands.h"
#include "tools/velno/velno_words.h"

#include <cstdio>
#include <iostream>

namespace velno::cli {

namespace {

// A capture holds no times: a row begins with where its first byte stands in the file.
std::string offsetColumn(const TrafficRow& row) {
    char text[32];
    std::snprintf(text, sizeof text, "%12llu", static_cast<unsigned long long>(row.sentOffset));
    return text;
}

constexpr std::size_t kPiece = 64 * 1024;

} // namespace

int runDecode(const QString& file, const TapOptions& options) {
    TapReport report(offsetColumn);
    if (!report.openLog(options.log))
        return kFailed;
    // One time for every byte: a capture's text ends at the next command or at its end, never
    // at a pause it does not record.
    const LineTap::Clock::time_point start{};
    if (file == QLatin1String("-")) {
        char piece[kPiece];
        while (std::cin) {
            std::cin.read(piece, sizeof piece);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece);
            report.tap().toModule(std::span(bytes, std::size_t(std::cin.gcount())), start);
            report.printRows();
        }
        if (std::cin.bad()) {
            std::cerr << "velno: decode: "
                      << said(QT_TRANSLATE_NOOP("velno", "standard input could not be read"))
                      << "\n";
            return report.finish(options.screenshot, kFailed);
        }
        return report.finish(options.screenshot, kDone);
    }
    auto opened = BoundedFile::open(file.toStdString(), kCaptureFile);
    if (const auto* failed = std::get_if<FileReadFailure>(&opened)) {
        std::cerr << "velno: decode: " << quoted(file) << ": " << failed->reason << "\n";
        return kUsage;
    }
    BoundedFile& capture = std::get<BoundedFile>(opened);
    for (;;) {
        auto read = capture.read(kPiece);
        if (const auto* failed = std::get_if<FileReadFailure>(&read)) {
            std::cerr << "velno: decode: " << quoted(file) << ": " << failed->reason << "\n";
            return report.finish(options.screenshot, kFailed);
        }
        const Bytes& bytes = std::get<Bytes>(read);
        if (bytes.empty())
            break;
        report.tap().toModule(bytes, start);
        report.printRows();
    }
    return report.finish(options.screenshot, kDone);
}

int runDecodeCommand(CommandCall& call) {
    if (call.isSet("port"))
        return usage(said(QT_TRANSLATE_NOOP("velno", "decode reads a file, not a port")));
    if (call.arguments.size() != 1)
        return usage(said(QT_TRANSLATE_NOOP("velno", "decode takes one file or -")));
    TapOptions options;
    options.screenshot = call.value("screenshot");
    options.log = call.value("log");
    return runDecode(call.arguments[0], options);
}

} // namespace velno::cli
