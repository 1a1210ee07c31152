#pragma once

#include "demos/random_source.h"

#include <cstdint>
#include <random>

namespace velno {

// The panel's one pseudo-random source. The generator is the 64-bit Mersenne Twister
// (std::mt19937_64, whose output sequence the C++ standard fixes for every platform) started
// from kSeed; a draw keeps the top 53 bits of one output and divides them by 2^53, which gives
// every multiple of 2^-53 in [0, 1) with equal chance and never 1.
//
// Every program start therefore begins with the same sequence, and nothing reseeds it: each
// demonstration continues where the previous one stopped. Create one in main and pass it by
// reference; copying is disabled so that no page can fork a second copy of the sequence.
class PanelRandom final : public RandomSource {
public:
    static constexpr std::uint64_t kSeed = 5489; // the generator's customary default seed

    PanelRandom();
    PanelRandom(const PanelRandom&) = delete;
    PanelRandom& operator=(const PanelRandom&) = delete;

    double next() override;

private:
    std::mt19937_64 engine_;
};

} // namespace velno
