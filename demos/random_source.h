#pragma once

namespace velno {

// The panel's pseudo-random source, as the demonstrations see it: every call to next() is one
// fresh draw in [0, 1). The panel owns exactly one source (PanelRandom, created once in main and
// handed to the pages by reference); tests substitute their own draws through this interface.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // One draw r with 0 <= r < 1.
    virtual double next() = 0;

protected:
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
};

// r × scale rounded to the nearest integer, an exact half going to the even neighbour. For r in
// [0, 1) the result lies in 0..scale: with scale 1000, products from 999.5 upwards give 1000.
// The product is formed in double precision, as the draw itself is a double.
int scaleDraw(double r, int scale);

// One fresh draw from `source`, scaled by `scale` and taken modulo `modulus` (modulus > 0).
int drawValue(RandomSource& source, int scale, int modulus);

} // namespace velno
