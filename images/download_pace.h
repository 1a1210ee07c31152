#pragma once

#include "protocol/command_index.h"
#include "protocol/module_interface.h"

#include <chrono>
#include <optional>

namespace velno {

// How far a flash download is, how fast its pages go and how long the rest takes, as the panel
// and velno show it. Fed with the pages handed to the line as they leave; the rate is measured
// from the first page handed out (the time before it is the erase's), and only once pages have
// followed it for at least kMeasuredOver: a few pages in a few milliseconds, as a line that does
// not pace its bytes takes them, measure nothing.
class DownloadPace {
public:
    using Clock = std::chrono::steady_clock;

    // What one page puts on the line from the PC: its bytes and "WritE".
    static constexpr int kPageLineBytes =
        module::kFlashPageSize + static_cast<int>(kWriteWord.size());

    static constexpr std::chrono::seconds kMeasuredOver{1};

    explicit DownloadPace(int pageCount) : pageCount_(pageCount) {}

    // `pages` have been handed to the line by `now`.
    void update(int pages, Clock::time_point now);

    int pages() const { return pages_; }
    int pageCount() const { return pageCount_; }
    int percent() const;
    // The bytes a second the pages have left at since the first sample, once measured.
    std::optional<double> bytesPerSecond() const;
    // What the pages still to go take at that rate, once it is measured.
    std::optional<std::chrono::duration<double>> left() const;

private:
    int pageCount_;
    int pages_ = 0;
    std::optional<Clock::time_point> first_;
    int firstPages_ = 0;
    Clock::time_point last_{};
};

} // namespace velno
