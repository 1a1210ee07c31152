#include "monitor/line_tap.h"

#include <algorithm>

namespace velno {

LineTap::LineTap() : log_(kRing), module_(std::make_unique<sim::ModuleModel>()) {}

void LineTap::collect() {
    // The rows added since the last look; the ring holds them all (see kRing).
    const std::uint64_t oldest = log_.added() - log_.size();
    for (std::uint64_t n = std::max(taken_, oldest); n < log_.added(); ++n)
        ready_.push_back(log_.row(static_cast<size_t>(n - oldest)));
    taken_ = log_.added();
    // The module's answers are the real module's to give; the model's are not on the line.
    module_->takeReplies();
}

void LineTap::toModule(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    while (!bytes.empty()) {
        const auto piece = bytes.first(std::min(bytes.size(), kPiece));
        log_.addSent(Bytes(piece.begin(), piece.end()), now);
        module_->feed(piece.data(), piece.size());
        toModule_ += piece.size();
        collect();
        bytes = bytes.subspan(piece.size());
    }
}

void LineTap::fromModule(std::span<const std::uint8_t> bytes, Clock::time_point now) {
    while (!bytes.empty()) {
        const auto piece = bytes.first(std::min(bytes.size(), kPiece));
        log_.addReceived(Bytes(piece.begin(), piece.end()), now);
        collect();
        bytes = bytes.subspan(piece.size());
    }
}

void LineTap::tick(Clock::time_point now) {
    log_.tick(now);
    collect();
}

void LineTap::finish() {
    log_.closeOpenRows();
    module_->flushLog();
    collect();
}

std::vector<TrafficRow> LineTap::takeRows() {
    std::vector<TrafficRow> out;
    out.swap(ready_);
    return out;
}

std::string tappedRowText(const TrafficRow& row, const std::string& when) {
    return when + TrafficLog::rowWords(row);
}

} // namespace velno
