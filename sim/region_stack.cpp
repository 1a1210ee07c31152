/*
 * Keeps copies of layer rectangles in a deque, newest at the back. push() clips before it copies,
 * paste() clips as it draws, and pop() is a paste that then drops the region.
 */
#include "sim/region_stack.h"

#include <algorithm>

namespace velno::sim {

bool RegionStack::push(const MonoLayer& layer, int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, MonoLayer::kWidth - 1);
    y2 = std::min(y2, MonoLayer::kHeight - 1);
    // Clipping leaves the corners crossed when nothing overlaps: x1 = kWidth + 5 meets x2 = kWidth
    // - 1.
    if (x1 > x2 || y1 > y2)
        return false;
    Region region;
    region.width = x2 - x1 + 1;
    region.height = y2 - y1 + 1;
    region.bits.reserve(static_cast<size_t>(region.width * region.height));
    for (int y = y1; y <= y2; ++y)
        region.bits.insert(region.bits.end(), layer.row(y) + x1, layer.row(y) + x2 + 1);
    // Comes after the clip test, so an empty push costs no stored region.
    if (static_cast<int>(regions_.size()) == kDepth)
        regions_.pop_front();
    regions_.push_back(std::move(region));
    return true;
}

bool RegionStack::paste(MonoLayer& layer, int x, int y, PixelLogic logic) const {
    const Region* region = top();
    if (!region)
        return false;
    // With y = -3 the first region row drawn is 3.
    for (int r = std::max(0, -y); r < region->height && y + r < MonoLayer::kHeight; ++r)
        for (int c = std::max(0, -x); c < region->width && x + c < MonoLayer::kWidth; ++c)
            layer.combine(x + c, y + r, region->bits[static_cast<size_t>(r * region->width + c)],
                          logic);
    return true;
}

bool RegionStack::pop(MonoLayer& layer, int x, int y, PixelLogic logic) {
    // paste() returns true even when clipping left nothing to draw, so the region is still taken
    // off.
    if (!paste(layer, x, y, logic))
        return false;
    regions_.pop_back();
    return true;
}

} // namespace velno::sim
