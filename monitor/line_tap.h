#pragma once

#include "monitor/traffic_log.h"
#include "protocol/bytes.h"
#include "sim/module_model.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace velno {

// A line the program does not drive, read as the monitor reads the panel's own: the bytes some
// other sender writes to the module are decoded into the monitor's rows (bytes the module drops
// are rows of their own, "(dropped)", never lost), the module's answers, when they are tapped
// too, are read in the light of the last query, and a fresh virtual module takes the same bytes,
// so that its screen shows what the module drew. `velno listen`, `velno decode` and the panel's
// listening all read through this.
class LineTap {
public:
    using Clock = TrafficLog::Clock;

    LineTap();

    // Bytes on the line to the module, as they arrived.
    void toModule(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // Bytes the module sent back.
    void fromModule(std::span<const std::uint8_t> bytes, Clock::time_point now);
    // Closes what a pause has ended (text without an end, a group of answers).
    void tick(Clock::time_point now);
    // The line has ended: every open row is closed.
    void finish();

    // The rows completed since the last call, oldest first.
    std::vector<TrafficRow> takeRows();
    // Bytes to the module since the start.
    std::uint64_t bytesToModule() const { return toModule_; }

    const sim::ModuleModel& module() const { return *module_; }
    // The glyphs the module draws text with (not owned); nullptr: the built-in ASCII font.
    void setGlyphSource(const sim::GlyphSource* glyphs) { module_->setGlyphSource(glyphs); }
    // The rate the module was last told to change to ("Baud Rate"), for a listener that follows
    // the line; none before the first.
    std::optional<int> toldRate() const { return module_->baudRate(); }

private:
    // The log keeps a bounded ring; rows are taken after every piece of at most this many
    // bytes, each of which ends at most two rows, so none is dropped unseen.
    static constexpr size_t kPiece = 4096;
    static constexpr size_t kRing = 4 * kPiece;

    TrafficLog log_;
    std::unique_ptr<sim::ModuleModel> module_;
    std::uint64_t taken_ = 0; // rows of the log handed out, counted as TrafficLog::added()
    std::uint64_t toModule_ = 0;
    std::vector<TrafficRow> ready_;

    void collect();
};

// How a tapped row reads on a terminal: the monitor's words after `when` (the time of day, or
// where the row begins in a capture), "14:03:27.125  -> LINE  X1=30 …  [1B 4C 49 …]".
std::string tappedRowText(const TrafficRow& row, const std::string& when);

} // namespace velno
