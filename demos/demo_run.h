#pragma once

#include "demos/random_source.h"
#include "protocol/bytes.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace velno {

// The seven demonstration buttons: three on the Text page, four on the Graphic page.
enum class DemoKind {
    TextDemo1,      // "Text Demo 1": the Korean phrase in random sizes
    TextDemo2,      // "Text Demo 2": "Tarvimo Technology" in random sizes and widths
    TextDemo3,      // "Text Demo 3": each point's own coordinates in font size 2
    LineGraphic,    // "Line Graphic Demo"
    BoxGraphic,     // "Box Graphic Demo"
    CircleGraphic,  // "Circle Graphic Demo"
    EllipseGraphic, // "Ellipse Graphic Demo"
};

// One cycle of a demonstration: its packets in sending order. Write each packet whole in one
// write, back to back and without discarding pending output, then pause (demo_pacing.h).
struct DemoCycle {
    int index = 0; // 0 for the first cycle of a press
    std::vector<Bytes> packets;

    std::size_t byteCount() const;
};

// Cycles per press: 41 for Text Demos 1 and 2, 21 for Text Demo 3, 201 for every figure.
int demoCycleCount(DemoKind kind);

// One press of a demonstration button. Write clearPacket() once, with no pause after it, then
// write the cycles that nextCycle() yields one at a time, pausing after each (the last too).
//
// The random draws of a cycle happen inside nextCycle() and nowhere else, in the demonstration's
// own order, so a caller that stops asking (the operator stopped the run) leaves the panel's
// source exactly after the last cycle it sent; the next press continues from there.
//
// The run keeps a reference to `source`, which must outlive it. Runs keep no state between
// presses: a new press is a new DemoRun on the same source.
class DemoRun {
public:
    DemoRun(DemoKind kind, RandomSource& source);

    DemoKind kind() const { return kind_; }
    int cycleCount() const { return demoCycleCount(kind_); }
    int cyclesDone() const { return done_; }
    bool finished() const { return done_ >= cycleCount(); }

    // ESC "CL" with page 0: clear all pages. Draws nothing.
    Bytes clearPacket() const;

    // The next cycle's packets, or nothing once every cycle has been produced (then no draw is
    // made).
    //  Text Demo 1: font(size, 0), locate(X, Y), the same font again, print of the phrase.
    //  Text Demo 2: font(size, width), locate(X, Y), the same font again, print of the name.
    //  Text Demo 3: font(2, 0), locate(X, Y), print of " X Y" in decimal.
    //  Figures:     one LINE, BOX, CIRCLE or ELLIPSE packet.
    std::optional<DemoCycle> nextCycle();

private:
    DemoCycle textCycle();
    DemoCycle figureCycle();

    DemoKind kind_;
    RandomSource* source_;
    int done_ = 0;
};

} // namespace velno
