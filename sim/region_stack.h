#pragma once

#include "sim/mono_layer.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace velno::sim {

// The module's region buffer: PUSH copies a rectangle of a layer onto a small stack, POP draws
// the top region and takes it off, PASTE draws it and keeps it for further pastes. The stack
// holds at most kDepth regions; a PUSH onto a full stack forgets the oldest.
class RegionStack {
public:
    static constexpr int kDepth = 8;

    struct Region {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bits;
    };

    // Copies the rectangle between two corners (any order), clipped to the layer; a rectangle
    // wholly outside the layer pushes nothing and returns false.
    bool push(const MonoLayer& layer, int x1, int y1, int x2, int y2);
    // Draws the top region with its top left corner at (x, y), clipped; false when empty.
    bool paste(MonoLayer& layer, int x, int y, PixelLogic logic) const;
    bool pop(MonoLayer& layer, int x, int y, PixelLogic logic);

    int size() const { return static_cast<int>(regions_.size()); }
    const Region* top() const { return regions_.empty() ? nullptr : &regions_.back(); }
    void clear() { regions_.clear(); }

private:
    std::deque<Region> regions_;
};

} // namespace velno::sim
