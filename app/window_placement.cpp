#include "app/window_placement.h"

namespace velno {

int fittingModuleScale(const QRect& area, const QSize& panel) {
    constexpr int kScreenWidth = 320;
    constexpr int kScreenHeight = 240;
    // The window's frame and menu and status lines, which the docks do not get.
    constexpr int kWindowFrame = 64;
    // The frame's sides and the separator between the panel and the docks.
    constexpr int kWindowSides = 16;
    for (int scale = DockRoom::kLargestScale; scale > 1; --scale) {
        const int width =
            panel.width() + kScreenWidth * scale + DockRoom::kModuleExtraWidth + kWindowSides;
        const int height = kScreenHeight * scale + DockRoom::kModuleExtraHeight +
                           DockRoom::kMonitorMinimumHeight + kWindowFrame;
        if (width <= area.width() && height <= area.height())
            return scale;
    }
    return 1;
}

bool monitorOpenAtFirstStart(const QSize& screen) {
    constexpr QSize kSmallest(1366, 768);
    return screen.width() >= kSmallest.width() && screen.height() >= kSmallest.height();
}

} // namespace velno
