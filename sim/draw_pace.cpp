/*
 * Feeds bytes to the module model no faster than a drawing module would read them, on a nanosecond
 * clock the caller passes in. Arriving bytes queue in a bounded buffer, and advance hands them on
 * until a finished command moves readyNs_ past the present. Bytes that find the buffer full are
 * dropped and counted, and a stretch of them is noted on the model as one line.
 */
#include "sim/draw_pace.h"

#include <charconv>
#include <cmath>

namespace velno::sim {

std::int64_t DrawTime::costNs(std::uint64_t pixels) const {
    const double ns =
        (static_cast<double>(kCommandNs) + static_cast<double>(kPixelNs) * double(pixels)) * scale;
    return static_cast<std::int64_t>(std::llround(ns));
}

std::optional<DrawTime> DrawTime::parse(const std::string& text) {
    if (text == "realistic")
        return DrawTime{};
    double scale = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, scale);
    // from_chars accepts "inf" and "nan" too; the negated comparison also rejects NaN.
    if (ec != std::errc() || ptr != end || !(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    return DrawTime{scale};
}

void DrawPace::feedOne() {
    const std::uint8_t byte = buffer_.front();
    buffer_.pop_front();
    const std::uint64_t commands = model_.commandsDone();
    const std::uint64_t pixels = model_.pixelsWritten();
    model_.setReceiveBacklog(static_cast<int>(buffer_.size()));
    model_.feed(&byte, 1);
    // The cost adds to readyNs_, not to the present, so queued commands run back to back: ready at
    // 10, cost 5 gives 15, even at 12.
    if (model_.commandsDone() != commands)
        readyNs_ += time_.costNs(model_.pixelsWritten() - pixels);
}

void DrawPace::advance(std::int64_t nowNs) {
    while (!buffer_.empty() && readyNs_ <= nowNs)
        feedOne();
    // Otherwise idle time would be saved up and later commands would seem finished already.
    if (buffer_.empty() && readyNs_ < nowNs)
        readyNs_ = nowNs; // idle: the next byte is read as it comes
}

std::size_t DrawPace::arrive(const std::uint8_t* data, std::size_t size, std::int64_t nowNs) {
    advance(nowNs);
    std::size_t lost = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (buffer_.size() >= static_cast<std::size_t>(ModuleModel::kReceiveBufferSize)) {
            // A stretch can span several calls, so only its first lost byte records the command.
            if (lostStretch_ == 0)
                lostAfter_ = std::string(model_.lastCommand());
            ++lostStretch_;
            ++lost;
            continue;
        }
        flushLog();
        buffer_.push_back(data[i]);
        advance(nowNs); // an idle module reads each byte as it comes
    }
    lostTotal_ += lost;
    return lost;
}

void DrawPace::drain() {
    // Ignores the clock, though readyNs_ still grows by each command's cost.
    while (!buffer_.empty())
        feedOne();
    flushLog();
}

void DrawPace::flushLog() {
    if (lostStretch_ == 0)
        return;
    std::string line = "receive buffer full: " + std::to_string(lostStretch_) + " bytes lost";
    if (!lostAfter_.empty())
        line += " after " + lostAfter_;
    lostStretch_ = 0;
    model_.note(line);
}

std::optional<std::int64_t> DrawPace::nextReadyNs() const {
    if (buffer_.empty())
        return std::nullopt;
    return readyNs_;
}

} // namespace velno::sim
