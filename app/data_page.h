#pragma once

#include "app/page_base.h"

namespace velno {

// The Data page (fraData): the region commands in their logical family (X in pixels, POP and
// PASTE with a logic operation) and their high-speed family (X as a byte column 0..39). POP and
// PASTE of one family read the same row of fields.
class DataPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10815;
    static constexpr int kHeightTwips = 8055;

    explicit DataPage(LineOwner& line, QWidget* parent = nullptr);
};

} // namespace velno
