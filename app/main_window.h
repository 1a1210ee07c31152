#pragma once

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

    // Sizes and centres the window as designed (13140 × 9300 twips, plus the menu bar).
    void placeOnScreen();

    // The Port menu, built by the caller with the link.
    void setPortMenu(QMenu* menu);
    // The traffic monitor: docked at the bottom, hidden until shown from the View menu.
    void setTrafficMonitor(QDockWidget* monitor);
    QMenu* viewMenu() const { return viewMenu_; }

private:
    void buildBranding();

    QWidget* central_;
    QTabBar* tabs_;
    QLabel* linkStatus_;
    QMenu* viewMenu_;
    std::array<QWidget*, kPageCount> pages_{};
};

} // namespace velno
