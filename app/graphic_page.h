#pragma once

#include "app/page_base.h"

#include <array>

class QPushButton;

namespace velno {

// The Graphic page (fraGraphic): the drawing attributes, the ten figures and the three one-point
// commands, each button sending one packet built from its fields. Three caption-less frames hold
// the figures at the left; the attributes, the point commands and the demonstrations stand in
// the column at the right.
class GraphicPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10815;
    static constexpr int kHeightTwips = 8055;

    explicit GraphicPage(LineOwner& line, QWidget* parent = nullptr);

    // "Line Graphic Demo", "Box Graphic Demo", "Circle Graphic Demo", "Ellipse Graphic Demo"
    // (Command42 to Command45): placed and enabled, for the demonstrations to connect.
    const std::array<QPushButton*, 4>& demoButtons() const { return demoButtons_; }

private:
    std::array<QPushButton*, 4> demoButtons_{};
};

} // namespace velno
