#pragma once

#include "sim/module_model.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace velno::sim {

// The time the module takes to draw. The realistic figures: every command takes
// kCommandNs, and every pixel it writes kPixelNs more, so a full-screen BOX FILL (76800
// pixels) takes about 2.0 ms while its 12 bytes cross a 115200 line in 1.04 ms. A scale
// multiplies both (2 draws half as fast, 0.5 twice as fast).
struct DrawTime {
    static constexpr std::int64_t kCommandNs = 100'000;
    static constexpr std::int64_t kPixelNs = 25;
    double scale = 1.0;

    std::int64_t costNs(std::uint64_t pixels) const;
    // "realistic" or a positive number; none for anything else.
    static std::optional<DrawTime> parse(const std::string& text);
};

// The module's 1024-byte receive buffer in front of a model that takes time to draw. Bytes that
// reach the module go into the buffer; the model takes them out one at a time while it is not
// drawing, and each command it completes keeps it drawing for the command's draw time. Bytes
// that arrive while the buffer is full are lost, as on a module without flow control; the
// module's log tells each such stretch once it ends: "receive buffer full: 312 bytes lost after
// BOX FILL" (the command being drawn when the first of them arrived). Read Buffer Free answers
// the buffer's free space at the moment it is read. Arithmetic only: the caller passes the time
// in nanoseconds of a steady clock.
class DrawPace {
public:
    DrawPace(ModuleModel& model, DrawTime time) : model_(model), time_(time) {}

    // Bytes reach the receive buffer at `nowNs`; the model first draws up to then. Returns how
    // many were lost.
    std::size_t arrive(const std::uint8_t* data, std::size_t size, std::int64_t nowNs);
    // The model draws, and reads from the buffer, up to `nowNs`.
    void advance(std::int64_t nowNs);
    // The module is stopped: it reads and draws everything in the buffer at once.
    void drain();
    // Writes out a stretch of lost bytes not yet told.
    void flushLog();

    std::size_t buffered() const { return buffer_.size(); }
    // When the model is next ready for a byte of the buffer; none when the buffer is empty.
    std::optional<std::int64_t> nextReadyNs() const;
    std::uint64_t lost() const { return lostTotal_; }

private:
    void feedOne();

    ModuleModel& model_;
    DrawTime time_;
    std::deque<std::uint8_t> buffer_;
    std::int64_t readyNs_ = 0; // the model draws until then
    std::size_t lostStretch_ = 0;
    std::string lostAfter_;
    std::uint64_t lostTotal_ = 0;
};

} // namespace velno::sim
