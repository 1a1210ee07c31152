#include "sim/layer_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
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

const std::vector<LayerPainter::StampRow>& LayerPainter::stamp() {
    const int w = std::max(1, pen_.width);
    if (!stamp_.empty() && stampWidth_ == w && stampShape_ == pen_.shape)
        return stamp_;
    stamp_.clear();
    stampWidth_ = w;
    stampShape_ = pen_.shape;
    const int lo = -(w - 1) / 2;
    const int hi = w / 2;
    if (w == 1 || pen_.shape == PenShape::Square) {
        for (int dy = lo; dy <= hi; ++dy)
            stamp_.push_back({dy, lo, hi});
        return stamp_;
    }
    // Round pen: a disc of diameter w.
    const double r = w / 2.0;
    for (int dy = lo; dy <= hi; ++dy) {
        const double fy = dy + (w % 2 == 0 ? -0.5 : 0.0);
        const double span = std::sqrt(std::max(0.0, r * r - fy * fy));
        const int half = static_cast<int>(std::floor(span + (w % 2 == 0 ? 0.5 : 0.0)));
        stamp_.push_back({dy, w % 2 == 0 ? -half + 1 : -half, half});
    }
    return stamp_;
}

LayerPainter::Reach LayerPainter::reach() const {
    // The pen's mark lies within lo..hi of the point in both directions.
    const int w = std::max(1, pen_.width);
    const int lo = -(w - 1) / 2;
    const int hi = w / 2;
    return {-hi, MonoLayer::kWidth - 1 - lo, -hi, MonoLayer::kHeight - 1 - lo};
}

void LayerPainter::point(int x, int y) {
    if (pen_.width <= 1) {
        layer_.set(x, y, pen_.colour);
        return;
    }
    for (const StampRow& row : stamp()) {
        const int at = y + row.dy;
        if (at >= 0 && at < MonoLayer::kHeight)
            layer_.fillSpan(x + row.left, x + row.right, at, pen_.colour);
    }
}

void LayerPainter::dot(int x, int y, long long step) {
    if (pen_.dotSpace <= 0 || step % (pen_.dotSpace + 1) == 0)
        point(x, y);
}

void LayerPainter::line(int x1, int y1, int x2, int y2) {
    // Point k of the line lies k steps from the start along the longer axis and
    // (2 * shorter * k + longer) / (2 * longer) steps along the other: the points of the
    // classic integer walk from start to end, halves rounded towards the end. Only the points
    // whose pen mark can touch the screen are visited, and the dot pattern keeps its phase.
    const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const long long n = xMajor ? std::abs(x2 - x1) : std::abs(y2 - y1);
    const long long m = xMajor ? std::abs(y2 - y1) : std::abs(x2 - x1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    const auto minor = [&](long long k) { return n == 0 ? 0 : (2 * m * k + n) / (2 * n); };
    const auto at = [&](long long k, long long& x, long long& y) {
        x = x1 + sx * (xMajor ? k : minor(k));
        y = y1 + sy * (xMajor ? minor(k) : k);
    };
    const Reach r = reach();
    // The range of steps along one axis that stays within lo..hi from `from` going `sign`.
    const auto steps = [](long long from, int sign, long long lo, long long hi) {
        return sign > 0 ? std::pair(lo - from, hi - from) : std::pair(from - hi, from - lo);
    };
    const std::pair<long long, long long> major =
        xMajor ? steps(x1, sx, r.xMin, r.xMax) : steps(y1, sy, r.yMin, r.yMax);
    const std::pair<long long, long long> minorRange =
        xMajor ? steps(y1, sy, r.yMin, r.yMax) : steps(x1, sx, r.xMin, r.xMax);
    const long long minorLo = minorRange.first;
    const long long minorHi = minorRange.second;
    long long kLo = std::max(0LL, major.first);
    long long kHi = std::min(n, major.second);
    if (kLo > kHi || minorHi < 0 || minorLo > m)
        return;
    // minor() never falls as k grows: find the first k at or above minorLo and the last at or
    // below minorHi.
    const auto firstWhere = [](long long lo, long long hi, auto test) {
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (test(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    kLo = firstWhere(kLo, kHi + 1, [&](long long k) { return minor(k) >= minorLo; });
    kHi = firstWhere(kLo, kHi + 1, [&](long long k) { return minor(k) > minorHi; }) - 1;
    for (long long k = kLo; k <= kHi; ++k) {
        long long x = 0;
        long long y = 0;
        at(k, x, y);
        dot(static_cast<int>(x), static_cast<int>(y), k);
    }
}

void LayerPainter::box(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const Reach r = reach();
    if (x2 < r.xMin || y2 < r.yMin || x1 > r.xMax || y1 > r.yMax)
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
    // Clockwise from the top left corner, the dot pattern running on around the corners: each
    // side's points are numbered on from the last side's, and only those the pen can bring onto
    // the screen are drawn.
    const long long width = static_cast<long long>(x2) - x1;
    const long long height = static_cast<long long>(y2) - y1;
    // Side from (fx, fy), `length` points in direction (dx, dy), numbered from `first`.
    const auto side = [&](int fx, int fy, int dx, int dy, long long length, long long first) {
        long long lo = 0;
        long long hi = length - 1;
        const auto limit = [&](int from, int d, int min, int max) {
            if (d > 0) {
                lo = std::max<long long>(lo, static_cast<long long>(min) - from);
                hi = std::min<long long>(hi, static_cast<long long>(max) - from);
            } else if (d < 0) {
                lo = std::max<long long>(lo, static_cast<long long>(from) - max);
                hi = std::min<long long>(hi, static_cast<long long>(from) - min);
            } else if (from < min || from > max) {
                hi = -1;
            }
        };
        limit(fx, dx, r.xMin, r.xMax);
        limit(fy, dy, r.yMin, r.yMax);
        for (long long i = lo; i <= hi; ++i)
            dot(static_cast<int>(fx + dx * i), static_cast<int>(fy + dy * i), first + i);
    };
    side(x1, y1, 1, 0, width, 0);
    side(x2, y1, 0, 1, height, width);
    side(x2, y2, -1, 0, width, width + height);
    side(x1, y2, 0, -1, height, 2 * width + height);
    if (width == 0 && height == 0)
        dot(x1, y1, 0);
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
    const std::uint8_t target = layer_.pixel(x, y) ? 1 : 0;
    const std::uint8_t fill = pen_.colour ? 1 : 0;
    if (target == fill)
        return;
    // Span by span: the run of equal pixels around a seed is filled with one store of its bytes,
    // and every run of them on the rows just above and below it becomes a seed. A seed is only
    // pushed for a run that is still unfilled, so the stack never holds more entries than the
    // layer has pixels, and nothing recurses.
    struct Seed {
        int x;
        int y;
    };
    std::vector<Seed> stack;
    stack.reserve(256);
    stack.push_back({x, y});
    while (!stack.empty()) {
        const Seed seed = stack.back();
        stack.pop_back();
        std::uint8_t* row = layer_.mutableRow(seed.y);
        if (row[seed.x] != target)
            continue; // filled meanwhile from another seed
        int left = seed.x;
        while (left > 0 && row[left - 1] == target)
            --left;
        int right = seed.x;
        while (right < MonoLayer::kWidth - 1 && row[right + 1] == target)
            ++right;
        std::memset(row + left, fill, static_cast<size_t>(right - left + 1));
        layer_.noteWritten(right - left + 1);
        for (const int next : {seed.y - 1, seed.y + 1}) {
            if (next < 0 || next >= MonoLayer::kHeight)
                continue;
            const std::uint8_t* other = layer_.row(next);
            for (int i = left; i <= right; ++i) {
                if (other[i] != target)
                    continue;
                stack.push_back({i, next});
                while (i <= right && other[i] == target)
                    ++i;
            }
        }
    }
}

} // namespace velno::sim
