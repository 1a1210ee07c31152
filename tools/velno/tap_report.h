#pragma once

#include "monitor/line_tap.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velno::sim {
class QtGlyphSource;
}

// What `velno decode` and `velno listen` share: their options, the tap they read into, its rows
// printed as they come (and logged), and the screenshot at the end.
namespace velno::cli {

struct TapOptions {
    QString screenshot; // --screenshot FILE: the module's screen as a PNG when it ends
    QString log;        // --log FILE: the rows, written as they come
    // listen only
    QString port;
    QString answers;                                // --answers PORT: the module's transmit line
    int baud = 19200;                               // --baud RATE
    bool autoBaud = false;                          // --baud auto
    std::optional<std::chrono::milliseconds> until; // --for DURATION
};

class TapReport {
public:
    // `when`: the first column of a row (its time, or where it begins in a capture).
    using When = std::function<std::string(const TrafficRow&)>;

    explicit TapReport(When when);
    ~TapReport();
    TapReport(const TapReport&) = delete;
    TapReport& operator=(const TapReport&) = delete;

    LineTap& tap() { return tap_; }
    // Opens --log; false, told on stderr, when it cannot be made.
    bool openLog(const QString& file);
    // Prints the rows the tap completed (and logs them).
    void printRows();
    // The line has ended: the last rows, then the screenshot. Returns `status`, or kFailed when
    // the log or the screenshot could not be written.
    int finish(const QString& screenshot, int status);

private:
    When when_;
    LineTap tap_;
    std::unique_ptr<sim::QtGlyphSource> glyphs_;
    int logFd_ = -1;
    QString logName_;
    bool logFailed_ = false;
};

int runDecode(const QString& file, const TapOptions& options);
int runListen(const TapOptions& options);

// The sub-commands as velno's command table calls them: their options read, then the above.
struct CommandCall;
int runDecodeCommand(CommandCall& call);
int runListenCommand(CommandCall& call);

} // namespace velno::cli
