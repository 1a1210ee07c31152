#include "demos/random_source.h"

#include <cmath>

namespace velno {

int scaleDraw(double r, int scale) {
    const double t = r * scale;
    const double whole = std::floor(t);
    // Exact for the magnitudes in use: whole and t share their exponent range.
    const double fraction = t - whole;
    auto result = static_cast<long long>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return static_cast<int>(result);
}

int drawValue(RandomSource& source, int scale, int modulus) {
    return scaleDraw(source.next(), scale) % modulus;
}

} // namespace velno
