#pragma once

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>

#include <array>
#include <optional>

class QDockWidget;
class QLabel;
class QMenu;
class QTabBar;

namespace velno {

class ModuleScreenDock;
class ScreenPanel;

// The panel's one window: branding at the left, the screen panel below it, and the tab strip
// whose five pages lie over its body at the right. The layout is fixed, designed in twips.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kPageCount = 5;

    explicit MainWindow(QWidget* parent = nullptr);
    // The monitor's dock is hidden while the window's children are deleted: it must no longer
    // reach back into a window that is going away.
    ~MainWindow() override;

    // Puts the page for tab `index` (0 = "Text" … 4 = "BMP") in place; the window owns it from
    // then on. `widthTwips`/`heightTwips` is the page's designed size.
    void setPage(int index, QWidget* page, int widthTwips, int heightTwips);
    QWidget* page(int index) const { return pages_[static_cast<size_t>(index)]; }
    // The screen panel is built by the caller so that it can be given the link.
    void setScreenPanel(ScreenPanel* panel);

    int currentPage() const;
    void showPage(int index);

    // The link's state, always visible at the right of the status line.
    void setLinkStatus(const QString& text);
    // A passing message: a refused field, an unanswered query, a command not sent.
    void showMessage(const QString& text);
    // Takes the passing message away: a job has begun, and whatever it had to answer is moot.
    void clearMessage();

    // Sizes and centres the window as designed (13140 × 9300 twips, plus the menu bar).
    void placeOnScreen();
    // Centres the window as it is on its screen.
    void centreOnScreen();
    // The first run's arrangement: fitToDocks(true) and centreOnScreen(), now and once more
    // when the window manager has put its frame around the window (its size is not known
    // before).
    void arrangeFirstRun();

    // The Port menu, built by the caller with the link.
    void setPortMenu(QMenu* menu);
    // The traffic monitor: docked at the right of the designed area, below the module's
    // screen, hidden until shown from the View menu.
    void setTrafficMonitor(QDockWidget* monitor);
    // The virtual module's screen: docked at the right of the designed area, above the monitor.
    // Its size menu joins the View menu.
    void setModuleScreen(ModuleScreenDock* screen);
    QMenu* viewMenu() const { return viewMenu_; }
    // The designed panel: the fixed layout of branding, screen panel and pages.
    QWidget* designedArea() const { return central_; }

    // Makes the window large enough for the docks shown beside the designed area, within the
    // screen: as wide as they wish, and as tall as the screen while the monitor is docked.
    // Never smaller; moved only as far as it takes to keep it on the screen. With no dock left
    // beside the panel, the window narrows to the designed width where it stands.
    // `roomForMonitor`: while a dock is beside the panel, make room for the traffic monitor as
    // if it were shown too, so that showing it later moves nothing.
    void fitToDocks(bool roomForMonitor = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildBranding();
    // A dock at the right of the designed area, shown and hidden from the View menu;
    // `wantedWidth` is the room it asks for (0: its size hint).
    void addDock(QDockWidget* dock, const QString& text, const QKeySequence& shortcut,
                 int wantedWidth);
    // Docks beside the panel take the room a larger window gives; without them the panel
    // stays in the middle of it.
    void updateDockRoom();
    // Puts the designed panel in the central widget: see eventFilter().
    void placeDesignedArea();
    QList<QDockWidget*> dockedBeside() const;
    // Arranges the first run again once the frame is known.
    void frameMayBeKnown();
    // The size the window manager's frame adds to the window, once it is known.
    std::optional<QSize> knownFrame() const;
    // The frame's size, or what common window managers draw before it is known.
    QSize frameExtent() const;
    bool isFrameless() const;

    QWidget* area_;    // the central widget: the designed panel in its middle
    QWidget* central_; // the designed panel
    QTabBar* tabs_;
    QLabel* linkStatus_;
    QMenu* viewMenu_;
    QDockWidget* monitor_ = nullptr;
    QDockWidget* moduleScreen_ = nullptr;
    QHash<QDockWidget*, int> wantedWidths_;
    bool shownOnce_ = false;
    bool awaitingFrame_ = false; // the first run's arrangement waits for the window's frame
    std::array<QWidget*, kPageCount> pages_{};
};

} // namespace velno
