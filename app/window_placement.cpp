#include "app/window_placement.h"

#include <algorithm>

namespace velno {

namespace {

// The top that keeps a window of `height` within `area`, as near `wanted` as it can.
int fitTop(const QRect& area, int height, int wanted) {
    return std::max(area.top(), std::min(wanted, area.top() + area.height() - height));
}

} // namespace

SideBySide placeSideBySide(const QRect& area, const QSize& panel, const QSize& companion, int gap) {
    SideBySide result{};
    const int panelTop =
        fitTop(area, panel.height(), area.top() + (area.height() - panel.height()) / 2);
    const int companionTop = fitTop(area, companion.height(), panelTop);
    const int together = panel.width() + gap + companion.width();
    if (together <= area.width()) {
        const int left = area.left() + (area.width() - together) / 2;
        result.panel = QPoint(left, panelTop);
        result.companion = QPoint(left + panel.width() + gap, companionTop);
        result.overlap = false;
        return result;
    }
    result.panel = QPoint(area.left(), panelTop);
    result.companion =
        QPoint(std::max(area.left(), area.left() + area.width() - companion.width()), companionTop);
    result.overlap = true;
    return result;
}

} // namespace velno
