#pragma once

#include "app/page_base.h"

#include <array>
#include <chrono>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace velno {

// The System page (fraSystem): the layer commands, the free-buffer query and the PC side's baud
// rate. The ten rate options are named "optBaud0" … "optBaud9" after their index.
class SystemPage : public PageBase {
    Q_OBJECT

public:
    static constexpr int kWidthTwips = 10815;
    static constexpr int kHeightTwips = 8055;
    static constexpr int kRateCount = 10;
    // The option selected at start-up: 19200, the rate the port opens at.
    static constexpr int kStartRateIndex = 3;
    explicit SystemPage(LineOwner& line, QWidget* parent = nullptr);

    int selectedRate() const { return selectedRate_; }

private:
    void readBufferFree();
    void chooseRate(int index);

    QButtonGroup* rates_;
    std::array<QRadioButton*, kRateCount> rateOptions_{};
    QLabel* freeBuffer_;
    int selectedRate_ = kStartRateIndex;
    bool restoringRate_ = false;
};

} // namespace velno
