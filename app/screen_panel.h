#pragma once

#include "app/page_base.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace velno {

// The always-visible panel for the whole display: Clear Screen with its page, the contrast
// slider, the backlight, the window's Stop for whatever job runs, and Exit.
class ScreenPanel : public PageBase {
    Q_OBJECT

public:
    explicit ScreenPanel(LineOwner& line, QWidget* parent = nullptr);

    // Both stay usable while a job runs: Stop ends it, Exit ends it and the panel.
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* exitButton() const { return exitButton_; }

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearScreen();
    void sendBacklight(bool on);
    void sendContrast();

    QPushButton* clearButton_;
    QLineEdit* pageField_;
    QSlider* contrast_;
    QCheckBox* backlight_;
    QPushButton* stopButton_;
    QPushButton* exitButton_;
};

} // namespace velno
