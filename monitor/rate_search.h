#pragma once

#include "protocol/bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velno {

// Finds the rate of a tapped line from its first bytes: read at the wrong rate, a UART hands on
// bytes that frame as unknown commands and dropped bytes; read at the right one, they decode
// as the module's commands. The listener reads at rate() and hands each piece to add(); when
// a rate is given up it reads at the next one (the module's rates, its power-up rate first, then
// round again), and once one is found the bytes read at it are handed back to be decoded.
class RateSearch {
public:
    enum class Verdict { Undecided, Found, TryNext };

    // Commands that decode whole before a rate is taken.
    static constexpr int kCommandsNeeded = 2;
    // Bytes read at one rate without a verdict before it is given up.
    static constexpr size_t kWindowBytes = 256;

    RateSearch();
    // `rates`: the order to try them in; not empty.
    explicit RateSearch(std::vector<int> rates);

    int rate() const { return rates_[index_]; }
    Verdict add(std::span<const std::uint8_t> bytes);
    // The rate is given up (a window of time passed without a verdict, or add() said TryNext):
    // the next one is tried. Its bytes are counted in discarded().
    void next();
    // Found: the bytes read at the rate found, in order; taken once.
    Bytes takeBytes();
    // Bytes read at rates given up.
    std::uint64_t discarded() const { return discarded_; }

private:
    std::vector<int> rates_;
    size_t index_ = 0;
    Bytes read_;
    std::uint64_t discarded_ = 0;
    Verdict verdict_ = Verdict::Undecided;
};

} // namespace velno
