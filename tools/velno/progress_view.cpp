/*
 * Turns the page counts of running downloads into text for a person: one bar redrawn in place on
 * barOut_, or plain lines on standard output. update() keeps a State for each port, whose pace
 * supplies the percentage, the rate and the time left. While a bar is shown, endBar() has to come
 * before other text, or that text lands on the bar's line.
 */
#include "tools/velno/progress_view.h"

#include "tools/velno/velno_words.h"

#include <cstdio>
#include <iostream>

namespace velno::cli {

// Rounds to a whole second before splitting, so 59.6 gives 1:00 and not 0:60. Minutes are not
// folded into hours: 3725 gives 62:05.
std::string duration(double seconds) {
    const int s = static_cast<int>(seconds + 0.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", s / 60, s % 60);
    return buffer;
}

void ProgressView::update(const QString& port, int pages, int pageCount) {
    // pageCount is a divisor further down, so a count of zero or less shows nothing.
    if (pageCount <= 0)
        return;
    auto& state = ports_.try_emplace(port.toStdString(), pageCount).first->second;
    state.pace.update(pages, DownloadPace::Clock::now());
    const int percent = state.pace.percent();
    char percentText[8];
    std::snprintf(percentText, sizeof percentText, "%3d", percent);
    std::string figures = said(QT_TRANSLATE_NOOP("velno", "{pages}/{count} pages {percent}%"),
                               {{"pages", std::to_string(pages)},
                                {"count", std::to_string(pageCount)},
                                {"percent", percentText}});
    // The rate and the time left once the pages have gone long enough to measure them.
    const auto bytesPerSecond = state.pace.bytesPerSecond();
    const auto left = state.pace.left();
    if (bytesPerSecond && left) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", *bytesPerSecond / 1000.0);
        figures += said(QT_TRANSLATE_NOOP("velno", "  {rate} kB/s  {left} left"),
                        {{"rate", rate}, {"left", duration(left->count())}});
    }
    if (bar_) {
        constexpr int kWidth = 30;
        // Integer division: 50 of 200 pages gives 50 * 30 / 200 = 7 marks and 23 dashes. pages
        // must lie between 0 and pageCount, as both lengths are cast to size_t.
        const int filled = pages * kWidth / pageCount;
        barOut_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
                << std::string(static_cast<size_t>(kWidth - filled), '-') << "] " << figures
                << "   " << std::flush;
        state.barShown = true;
        return;
    }
    // A line at every tenth of the way, and at the last page.
    const int tenth = percent / 10;
    // lastTenth starts at -1, so the first page handed over prints a line even at 0 percent. The
    // lastPages test keeps a repeated call for the last page from printing it twice.
    if (pages > state.lastPages && (tenth > state.lastTenth || pages == pageCount)) {
        state.lastTenth = tenth;
        state.lastPages = pages;
        std::cout << (prefix_ ? port.toStdString() + ": " : "") << figures << "\n" << std::flush;
    }
}

void ProgressView::endBar(const QString& port) {
    auto it = ports_.find(port.toStdString());
    if (it != ports_.end() && it->second.barShown) {
        barOut_ << "\n" << std::flush;
        // Cleared so that a second call adds no empty line; the next update() sets it again.
        it->second.barShown = false;
    }
}

} // namespace velno::cli
