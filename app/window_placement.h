#pragma once

#include <QRect>
#include <QSize>

namespace velno {

// How the docks beside the designed panel share a screen.
struct DockRoom {
    // The module's screen is 320 × 240 pixels; its dock adds the view choice and the status
    // lines below the picture and a margin around it.
    static constexpr int kModuleExtraWidth = 24;
    static constexpr int kModuleExtraHeight = 96;
    // What the traffic monitor needs at the least: its buttons, its header and twelve rows.
    static constexpr int kMonitorMinimumHeight = 330;
    static constexpr int kLargestScale = 3;
};

// The largest scale (1, 2 or 3) at which the module's screen fits beside a panel of `panel`
// size in `area`, with room for the traffic monitor below it. 1 when even that does not fit.
int fittingModuleScale(const QRect& area, const QSize& panel);

// Whether the traffic monitor is open at the first start on a screen of `screen` size: where
// it has its twelve rows and its Bytes column beside the panel, 1366 × 768 and larger.
bool monitorOpenAtFirstStart(const QSize& screen);

} // namespace velno
