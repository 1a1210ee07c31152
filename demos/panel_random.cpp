/*
 * Advances the engine once per draw; the 53 bits kept convert to double without rounding.
 */
#include "demos/panel_random.h"

namespace velno {

PanelRandom::PanelRandom() : engine_(kSeed) {}

double PanelRandom::next() {
    constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(engine_() >> 11) * kTwoToMinus53;
}

} // namespace velno
