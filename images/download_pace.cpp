/*
 * Keeps the latest page count and time beside a baseline, taken at the first update that reports a
 * page, and derives the percentage, the rate and the remaining line time from them.
 */
#include "images/download_pace.h"

#include <algorithm>
#include <cstdint>

namespace velno {

void DownloadPace::update(int pages, Clock::time_point now) {
    pages_ = pages;
    last_ = now;
    if (pages > 0 && !first_) {
        first_ = now;
        firstPages_ = pages;
    }
}

int DownloadPace::percent() const {
    return pageCount_ > 0 ? pages_ * 100 / pageCount_ : 0;
}

std::optional<double> DownloadPace::bytesPerSecond() const {
    // Pages in the baseline do not count: 1 page at first and 5 two seconds later make 4 pages in
    // 2 seconds.
    if (!first_ || pages_ <= firstPages_)
        return std::nullopt;
    // The floor of a millisecond avoids a division by zero when both samples carry the same time.
    const double seconds = std::max(0.001, std::chrono::duration<double>(last_ - *first_).count());
    return (pages_ - firstPages_) * double(kPageLineBytes) / seconds;
}

std::chrono::duration<double> DownloadPace::left(const LineSettings& line) const {
    // Without the floor at 0 a negative difference would wrap to a huge unsigned count.
    const std::uint64_t bytes = std::uint64_t(std::max(0, pageCount_ - pages_)) * kPageLineBytes;
    return lineTime(bytes, line);
}

} // namespace velno
