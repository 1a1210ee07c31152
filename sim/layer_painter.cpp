#include "sim/layer_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace velno::sim {

namespace {

// The pen reaches this far from the point it is put on; used to cull figures off screen.
int penReach(const Pen& pen) {
    return pen.width > 1 ? pen.width : 0;
}

// X of the ellipse's curve, rounded, at the height of `twiceY` / 2 rows from the centre;
// 0 above the curve's top.
int halfWidth(int rx, int ry, int twiceY) {
    if (twiceY > 2 * ry)
        return 0;
    if (ry == 0)
        return rx;
    const double t = static_cast<double>(twiceY) / (2.0 * ry);
    return static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
}

} // namespace

void LayerPainter::point(int x, int y) {
    const int w = pen_.width;
    if (w <= 1) {
        layer_.set(x, y, pen_.colour);
        return;
    }
    const int lo = -(w - 1) / 2;
    const int hi = w / 2;
    if (pen_.shape == PenShape::Square) {
        for (int dy = lo; dy <= hi; ++dy)
            layer_.fillSpan(x + lo, x + hi, y + dy, pen_.colour);
        return;
    }
    // Round pen: a disc of diameter w.
    const double r = w / 2.0;
    for (int dy = lo; dy <= hi; ++dy) {
        const double fy = dy + (w % 2 == 0 ? -0.5 : 0.0);
        const double span = std::sqrt(std::max(0.0, r * r - fy * fy));
        const int half = static_cast<int>(std::floor(span + (w % 2 == 0 ? 0.5 : 0.0)));
        const int left = w % 2 == 0 ? x - half + 1 : x - half;
        layer_.fillSpan(left, x + half, y + dy, pen_.colour);
    }
}

void LayerPainter::dot(int x, int y, int& counter) {
    if (pen_.dotSpace <= 0 || counter % (pen_.dotSpace + 1) == 0)
        point(x, y);
    ++counter;
}

void LayerPainter::line(int x1, int y1, int x2, int y2) {
    const int reach = penReach(pen_);
    if (std::max(x1, x2) < -reach || std::max(y1, y2) < -reach ||
        std::min(x1, x2) >= MonoLayer::kWidth + reach ||
        std::min(y1, y2) >= MonoLayer::kHeight + reach)
        return;
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int counter = 0;
    int x = x1;
    int y = y1;
    for (;;) {
        dot(x, y, counter);
        if (x == x2 && y == y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void LayerPainter::box(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const int reach = penReach(pen_);
    if (x2 < -reach || y2 < -reach || x1 >= MonoLayer::kWidth + reach ||
        y1 >= MonoLayer::kHeight + reach)
        return;
    if (pen_.width <= 1 && pen_.dotSpace <= 0) {
        layer_.fillSpan(x1, x2, y1, pen_.colour);
        layer_.fillSpan(x1, x2, y2, pen_.colour);
        for (int y = std::max(y1, 0); y <= std::min(y2, MonoLayer::kHeight - 1); ++y) {
            layer_.set(x1, y, pen_.colour);
            layer_.set(x2, y, pen_.colour);
        }
        return;
    }
    // Clockwise from the top left corner, the dot pattern running on around the corners.
    int counter = 0;
    for (int x = x1; x < x2; ++x)
        dot(x, y1, counter);
    for (int y = y1; y < y2; ++y)
        dot(x2, y, counter);
    for (int x = x2; x > x1; --x)
        dot(x, y2, counter);
    for (int y = y2; y > y1; --y)
        dot(x1, y, counter);
    if (x1 == x2 && y1 == y2)
        dot(x1, y1, counter);
}

template <typename Plot>
void LayerPainter::ellipseOutline(int cx, int cy, int rx, int ry, Plot plot) {
    // Row by row: pixel row y (0 at the centre) covers the curve from height y - 0.5 to
    // y + 0.5, so its run reaches from the curve's X at the upper edge to its X at the lower
    // one. The outline has no gaps however flat it is, and only rows and columns that can
    // touch the screen are visited, so a huge radius costs no more than a small one.
    const int reach = penReach(pen_);
    const int xLow = -reach - 1;
    const int xHigh = MonoLayer::kWidth + reach;
    auto row = [&](int y, int screenRow) {
        const int inner = halfWidth(rx, ry, 2 * y + 1);
        const int outer = halfWidth(rx, ry, std::max(0, 2 * y - 1));
        for (int x = std::max(cx + inner, xLow); x <= std::min(cx + outer, xHigh); ++x)
            plot(x, screenRow);
        for (int x = std::max(cx - outer, xLow); x <= std::min(cx - inner, xHigh); ++x)
            if (inner > 0 || x != cx) // the centre column is already drawn by the right run
                plot(x, screenRow);
    };
    // Lower half, rows cy + y.
    for (int y = std::max(0, -reach - cy); y <= std::min(ry, MonoLayer::kHeight + reach - 1 - cy);
         ++y)
        row(y, cy + y);
    // Upper half, rows cy - y (row 0 is drawn once).
    for (int y = std::max(1, cy - MonoLayer::kHeight - reach + 1); y <= std::min(ry, cy + reach);
         ++y)
        row(y, cy - y);
}

void LayerPainter::circle(int cx, int cy, int r) {
    ellipse(cx, cy, r, r);
}

void LayerPainter::circleFill(int cx, int cy, int r) {
    ellipseFill(cx, cy, r, r);
}

void LayerPainter::ellipse(int cx, int cy, int rx, int ry) {
    const int reach = penReach(pen_);
    if (cx + rx < -reach || cx - rx >= MonoLayer::kWidth + reach || cy + ry < -reach ||
        cy - ry >= MonoLayer::kHeight + reach)
        return;
    ellipseOutline(cx, cy, rx, ry, [this](int x, int y) { point(x, y); });
}

void LayerPainter::ellipseFill(int cx, int cy, int rx, int ry) {
    if (cx + rx < 0 || cx - rx >= MonoLayer::kWidth || cy + ry < 0 || cy - ry >= MonoLayer::kHeight)
        return;
    const int yLow = std::max(-ry, -cy);
    const int yHigh = std::min(ry, MonoLayer::kHeight - 1 - cy);
    for (int y = yLow; y <= yHigh; ++y) {
        const int half = halfWidth(rx, ry, std::max(0, 2 * std::abs(y) - 1));
        layer_.fillSpan(cx - half, cx + half, cy + y, pen_.colour);
    }
}

void LayerPainter::arc(int cx, int cy, int r, int startDegrees, int endDegrees) {
    const int reach = penReach(pen_);
    if (cx + r < -reach || cx - r >= MonoLayer::kWidth + reach || cy + r < -reach ||
        cy - r >= MonoLayer::kHeight + reach)
        return;
    const int start = ((startDegrees % 360) + 360) % 360;
    int sweep = (((endDegrees - startDegrees) % 360) + 360) % 360;
    if (sweep == 0) {
        if (endDegrees == startDegrees) {
            const double a = start * std::numbers::pi / 180.0;
            point(cx + static_cast<int>(std::lround(r * std::cos(a))),
                  cy - static_cast<int>(std::lround(r * std::sin(a))));
            return;
        }
        sweep = 360;
    }
    ellipseOutline(cx, cy, r, r, [&](int x, int y) {
        if (x == cx && y == cy) {
            point(x, y);
            return;
        }
        double angle = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx)) *
                       180.0 / std::numbers::pi;
        if (angle < 0)
            angle += 360.0;
        double offset = angle - start;
        if (offset < 0)
            offset += 360.0;
        if (offset <= sweep)
            point(x, y);
    });
}

void LayerPainter::paint(int x, int y) {
    if (!MonoLayer::contains(x, y))
        return;
    const bool target = layer_.pixel(x, y);
    const bool fill = pen_.colour;
    if (target == fill)
        return;
    // Each pixel is recoloured as it is pushed, so it is pushed at most once: the stack never
    // holds more entries than the layer has pixels.
    std::vector<int> stack;
    stack.reserve(1024);
    layer_.set(x, y, fill);
    stack.push_back(y * MonoLayer::kWidth + x);
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int px = at % MonoLayer::kWidth;
        const int py = at / MonoLayer::kWidth;
        const int nx[4] = {px - 1, px + 1, px, px};
        const int ny[4] = {py, py, py - 1, py + 1};
        for (int i = 0; i < 4; ++i) {
            if (MonoLayer::contains(nx[i], ny[i]) && layer_.pixel(nx[i], ny[i]) == target) {
                layer_.set(nx[i], ny[i], fill);
                stack.push_back(ny[i] * MonoLayer::kWidth + nx[i]);
            }
        }
    }
}

} // namespace velno::sim
