/*
 * Derives percentage, rate and remaining time from two samples, the first with a page and the
 * latest.
 */
#include "images/download_pace.h"

#include <algorithm>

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
    // Requiring pages beyond the first sample keeps the rate above zero, so left() can divide by
    // it.
    if (!first_ || pages_ <= firstPages_ || last_ - *first_ < kMeasuredOver)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(last_ - *first_).count();
    // Pages in the first sample don't count: 1 page, then 11 two seconds later, is 5 pages a
    // second.
    return (pages_ - firstPages_) * double(kPageLineBytes) / seconds;
}

std::optional<std::chrono::duration<double>> DownloadPace::left() const {
    const auto rate = bytesPerSecond();
    if (!rate)
        return std::nullopt;
    const double bytes = double(std::max(0, pageCount_ - pages_)) * kPageLineBytes;
    return std::chrono::duration<double>(bytes / *rate);
}

} // namespace velno
