#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace velno {

// Where the panel and a second window of the session (the module's screen) go on a screen.
struct SideBySide {
    QPoint panel;     // top-left of the panel's frame
    QPoint companion; // top-left of the second window's frame
    bool overlap;     // the second window covers part of the panel: the screen is too narrow
};

// Both windows in `area`, the second one right of the panel with `gap` between them, the pair
// centred. Where the screen is too narrow for both, the panel keeps to the left edge and the
// second window to the right one, covering as little of the panel as the screen allows. Each
// keeps its size; neither leaves `area` unless it is larger than it.
SideBySide placeSideBySide(const QRect& area, const QSize& panel, const QSize& companion, int gap);

} // namespace velno
