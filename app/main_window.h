#pragma once

#include "app/geometry_requests.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QMargins>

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
    // The designed window, without the menu bar.
    static constexpr int kWindowWidthTwips = 13140;
    static constexpr int kWindowHeightTwips = 9300;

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
    // The first run's arrangement: fitToDocks(true) and centreOnScreen(), made once the window
    // manager has put its frame around the window (its size is not known before), and made
    // again should the frame change before the window is moved.
    void arrangeFirstRun();

    // The Port menu, built by the caller with the link.
    void setPortMenu(QMenu* menu);
    // The traffic monitor: docked at the right of the designed area, below the module's
    // screen, hidden until shown from the View menu.
    void setTrafficMonitor(QDockWidget* monitor);
    // The virtual module's screen: docked at the right of the designed area, above the monitor.
    // Its size menu joins the View menu.
    void setModuleScreen(ModuleScreenDock* screen);
    ModuleScreenDock* moduleScreen() const;
    // The screen designer: a dock of its own beside the designed area, hidden until shown from
    // the View menu ("Screen designer", Ctrl+E).
    void setScreenDesigner(QDockWidget* designer);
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
    // The window has moved or changed its size: at the window manager's word (`byManager`), or
    // at a request of this window's or the toolkit's own.
    void geometryChanged(bool byManager);
    // Asks the window manager for `rect` (the window without its frame).
    void requestGeometry(const QRect& rect);
    // The first run's arrangement with the frame as known by now.
    void arrange();
    // The window manager has reported the window, or shown it (`placedElsewhere`: somewhere
    // this window never asked for): arranges the first run once the manager has taken the
    // window in, and again when its frame becomes known or changes before the window is moved.
    void followFirstRun(bool placedElsewhere);
    // What the window manager's frame adds on each side of the window, once it is known.
    std::optional<QMargins> knownFrame() const;
    // The frame, or what common window managers draw before it is known.
    QMargins frameOrGuess() const;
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
    bool exposed_ = false; // on the screen: taken in by the window manager, if there is one
    GeometryRequests requests_;
    QRect held_;            // the window's geometry as last seen by geometryChanged()
    bool firstRun_ = false; // the first run's arrangement follows the window manager's frame
    std::optional<QMargins> arrangedFor_; // the frame the arrangement was made for
    int arrangements_ = 0;
    bool arrangementDue_ = false;
    std::array<QWidget*, kPageCount> pages_{};
};

} // namespace velno
