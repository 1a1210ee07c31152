/*
 * Maps font codes to size classes and those to cells, and measures how far a glyph's ink reaches.
 */
#include "sim/glyph_source.h"

namespace velno::sim {

CellSize cellSize(FontSize size) {
    switch (size) {
    case FontSize::Small5x16:
        return {5, 16};
    case FontSize::Medium8x16:
        return {8, 16};
    case FontSize::Large12x24:
        return {12, 24};
    case FontSize::Huge24x48:
        return {24, 48};
    }
    return {8, 16};
}

FontSize fontSizeFromCode(int code) {
    if (code <= 1)
        return FontSize::Small5x16;
    if (code <= 5)
        return FontSize::Medium8x16;
    if (code <= 7)
        return FontSize::Large12x24;
    return FontSize::Huge24x48;
}

int Glyph::inkWidth() const {
    int ink = 0;
    // Each row is searched from the width found so far: ink at column 2 gives 3, and the next row
    // starts at column 3.
    for (int y = 0; y < height; ++y)
        for (int x = ink; x < width; ++x)
            if (at(x, y))
                ink = x + 1;
    return ink;
}

} // namespace velno::sim
