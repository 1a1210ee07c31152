#pragma once

#include "sim/mono_layer.h"

#include <vector>

namespace velno::sim {

// The pen that figures are drawn with: set by "SC" (colour), "DS" (width and shape) and "LS"
// (dot spacing).
enum class PenShape { Square, Round };

struct Pen {
    bool colour = true; // 1 sets pixels, 0 clears them
    int width = 1;      // thickness in pixels; 0 and 1 both draw one pixel
    PenShape shape = PenShape::Square;
    int dotSpace = 0; // lines and box outlines: one dot, then this many pixels left out
};

// Draws the module's figures on one layer. Coordinates are pixels, X to the right and Y down;
// whatever falls outside the layer is clipped before it is drawn: the work done for a figure
// is bounded by the part of it that can touch the screen, whatever its coordinates, and never
// by recursion. Clipping changes no pixel: a figure looks as if drawn on an endless layer.
class LayerPainter {
public:
    LayerPainter(MonoLayer& layer, const Pen& pen) : layer_(layer), pen_(pen) {}

    void point(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void box(int x1, int y1, int x2, int y2);
    void circle(int cx, int cy, int r);
    void circleFill(int cx, int cy, int r);
    // rx is the horizontal radius, ry the vertical one.
    void ellipse(int cx, int cy, int rx, int ry);
    void ellipseFill(int cx, int cy, int rx, int ry);
    // Start and End in degrees: 0 points right (3 o'clock), angles grow counter-clockwise as
    // seen on the screen (90 is straight up), and the arc runs counter-clockwise from Start to
    // End. Both are taken modulo 360; End equal to Start draws one point, End a whole number of
    // turns past Start (0 to 360) the full circle.
    void arc(int cx, int cy, int r, int startDegrees, int endDegrees);
    // Fills the 4-connected area of equal pixels that holds (x, y) with the pen's colour.
    void paint(int x, int y);

private:
    // The pen's mark around the point it is put on: one run per row.
    struct StampRow {
        int dy;
        int left;
        int right;
    };
    // Where a point may lie for the pen's mark to touch the screen.
    struct Reach {
        int xMin, xMax, yMin, yMax;
        bool contains(long long x, long long y) const {
            return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
        }
    };

    template <typename Plot> void ellipseOutline(int cx, int cy, int rx, int ry, Plot plot);
    // A point of a dotted figure: `step` counts the points from the figure's start.
    void dot(int x, int y, long long step);
    const std::vector<StampRow>& stamp();
    Reach reach() const;

    MonoLayer& layer_;
    const Pen& pen_;
    std::vector<StampRow> stamp_;
    int stampWidth_ = 0;
    PenShape stampShape_ = PenShape::Square;
};

} // namespace velno::sim
