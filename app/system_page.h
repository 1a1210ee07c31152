#pragma once

#include "app/page_base.h"

#include <array>
#include <chrono>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace velno {

// The System page (fraSystem): the layer commands, the free-buffer query and the PC side's baud
// rate. The ten rate options are named "optBaud0" … "optBaud9" after their index. The options
// show the link's line settings as they are, whoever set them (this page, a script, a reopen);
// the page keeps no rate of its own.
class SystemPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10815;
    static constexpr int kHeightTwips = 8055;
    static constexpr int kRateCount = 10;
    explicit SystemPage(LineOwner& line, QWidget* parent = nullptr);

    // The option of the line's present settings; -1 when they are none of the options
    // (another parity, a rate the page does not offer).
    int selectedRate() const;

private:
    void readBufferFree();
    void chooseRate(int index);
    // Checks the option of the line's settings, and no other; a check made here is no choice.
    void showLineRate();

    QButtonGroup* rates_;
    std::array<QRadioButton*, kRateCount> rateOptions_{};
    QLabel* freeBuffer_;
    bool restoringRate_ = false;
};

} // namespace velno
