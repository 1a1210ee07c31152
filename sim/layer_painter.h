#pragma once

#include "sim/mono_layer.h"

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
// whatever falls outside the layer is clipped, and the work done for a figure is bounded by
// the part of it that can be on the screen (or by its size for lines), never by recursion.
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
    template <typename Plot> void ellipseOutline(int cx, int cy, int rx, int ry, Plot plot);
    void dot(int x, int y, int& counter);

    MonoLayer& layer_;
    const Pen& pen_;
};

} // namespace velno::sim
