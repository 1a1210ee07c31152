#pragma once

#include <QDockWidget>

class QActionGroup;
class QLabel;
class QMenu;

namespace velno {

class SerialLink;

namespace sim {
class ModuleModel;
class ModuleScreenWindow;
} // namespace sim

// The virtual module's screen as a dock of the panel's window. Its size is chosen in the menu
// "Module screen size": 1×, 2× or 3×, or the largest that fits the screen beside the panel with
// room for the traffic monitor below it.
class ModuleScreenDock : public QDockWidget {
    Q_OBJECT

public:
    // 0: the largest scale that fits the screen.
    static constexpr int kFitScreen = 0;

    explicit ModuleScreenDock(const sim::ModuleModel& model, QWidget* parent = nullptr);

    sim::ModuleScreenWindow* view() const { return view_; }
    QMenu* sizeMenu() const { return sizeMenu_; }

    // The operator's choice: kFitScreen or a scale of 1 to 3.
    int scaleChoice() const { return choice_; }
    void setScaleChoice(int choice);
    // The scale shown now.
    int scale() const;

    // Sets the scale again for the screen the window is on (for kFitScreen).
    void fitScale();

    // Watches which port `link` uses: while it is not `modulePort`, the virtual module's, a
    // line over the picture says so ("not connected: the panel uses /dev/ttyS0", or "listening
    // to /dev/ttyUSB1: what the tapped line drew" while the panel listens).
    void followLink(const SerialLink& link, const QString& modulePort);
    // That line; empty while the panel uses the virtual module.
    QString notConnectedText() const;

signals:
    void scaleChanged(int scale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLineInUse(const SerialLink& link, const QString& modulePort);

    sim::ModuleScreenWindow* view_;
    QLabel* notConnected_;
    QMenu* sizeMenu_;
    QActionGroup* sizes_;
    int choice_ = kFitScreen;
};

} // namespace velno
