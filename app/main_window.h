#pragma once

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>

#include <array>

class QDockWidget;
class QLabel;
class QMenu;
class QTabBar;

namespace velno {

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

    // The Port menu, built by the caller with the link.
    void setPortMenu(QMenu* menu);
    // The traffic monitor: docked at the right of the designed area, hidden until shown from
    // the View menu. Shown, it widens the window as far as the screen allows.
    void setTrafficMonitor(QDockWidget* monitor);
    // A checkable View menu entry that shows and hides another window of the session.
    void addWindowToggle(QWidget* window, const QString& text, const QKeySequence& shortcut);
    QMenu* viewMenu() const { return viewMenu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBranding();
    // The window's width for the designed area and, when shown, the traffic monitor.
    void fitToMonitor(bool shown);

    QWidget* central_;
    QTabBar* tabs_;
    QLabel* linkStatus_;
    QMenu* viewMenu_;
    QDockWidget* monitor_ = nullptr;
    QHash<QObject*, QAction*> windowToggles_;
    std::array<QWidget*, kPageCount> pages_{};
};

} // namespace velno
