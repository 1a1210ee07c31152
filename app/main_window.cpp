#include "app/main_window.h"

#include "app/module_screen_dock.h"
#include "app/page_base.h"
#include "app/screen_panel.h"
#include "app/twips.h"

#include <QDockWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace velno {

namespace {

constexpr int kPageLeft = 2040;
constexpr int kPageTop = 480;

constexpr std::array<const char*, MainWindow::kPageCount> kTabTexts = {"Text", "System", "Graphic",
                                                                       "Data", "BMP"};
constexpr std::array<const char*, MainWindow::kPageCount> kFrameNames = {
    "fraFont", "fraSystem", "fraGraphic", "fraData", "fraBMP"};

// "굴림" where it is installed; otherwise a Korean font that is, so Hangul never shows as boxes.
QFont koreanFont(double pointSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("굴림"), QStringLiteral("Gulim"),
                      QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic"),
                      QStringLiteral("Noto Sans CJK KR"), QStringLiteral("UnDotum")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("VELNO Mostrel"));
    setWindowIcon(QIcon(QStringLiteral(":/velno-panel.png")));

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("panelArea"));
    central_ = new QWidget(area_);
    central_->setObjectName(QStringLiteral("client"));
    area_->installEventFilter(this);
    setCentralWidget(area_);

    // The tab strip: its body is a frame the pages lie over, not a parent of them.
    auto* strip = new QFrame(central_);
    strip->setObjectName(QStringLiteral("tabMain"));
    strip->setFrameShape(QFrame::StyledPanel);
    placeTwips(strip, 1920, 120, 11055, 8655);
    tabs_ = new QTabBar(strip);
    tabs_->setObjectName(QStringLiteral("tabMainBar"));
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    for (const char* text : kTabTexts)
        tabs_->addTab(QString::fromLatin1(text));
    tabs_->move(0, 0);
    tabs_->resize(tabs_->sizeHint());

    for (int i = 0; i < kPageCount; ++i) {
        auto* frame = new QFrame(central_);
        frame->setObjectName(QString::fromLatin1(kFrameNames[static_cast<size_t>(i)]));
        setPage(i, frame, i == 4 ? 10575 : 10815, i == 4 ? 7935 : 8055);
    }

    buildBranding();
    // The designed area keeps its size: a dock makes the window larger, not the fixed layout
    // smaller; a larger window gives the room to the docks, or leaves the panel in its middle
    // (placeDesignedArea()).
    central_->setMinimumSize(twipsToPixels(kWindowWidthTwips, logicalDpiX()),
                             twipsToPixels(8775 + 120, logicalDpiY()));
    central_->setMaximumWidth(central_->minimumWidth());
    area_->setMinimumSize(central_->minimumSize());
    viewMenu_ = menuBar()->addMenu(tr("&View"));
    viewMenu_->setObjectName(QStringLiteral("viewMenu"));

    linkStatus_ = new QLabel(this);
    linkStatus_->setObjectName(QStringLiteral("linkStatus"));
    statusBar()->addPermanentWidget(linkStatus_);
    statusBar()->setSizeGripEnabled(false);
    // Text kept off the window's edges.
    statusBar()->setContentsMargins(6, 0, 8, 0);

    connect(tabs_, &QTabBar::currentChanged, this, &MainWindow::showPage);
    // Ctrl+Tab and Ctrl+Shift+Tab switch pages, as in every tabbed program.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    auto* previousAlt = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    const auto step = [this](int delta) {
        tabs_->setCurrentIndex((tabs_->currentIndex() + delta + kPageCount) % kPageCount);
    };
    connect(next, &QShortcut::activated, this, [step] { step(1); });
    connect(previous, &QShortcut::activated, this, [step] { step(-1); });
    connect(previousAlt, &QShortcut::activated, this, [step] { step(-1); });

    showPage(0);
    placeOnScreen();
}

void MainWindow::buildBranding() {
    const auto add = [this](const char* name, const QString& text, int left, int top,
                            const QFont* font) {
        auto* l = new QLabel(text, central_);
        l->setObjectName(QString::fromLatin1(name));
        if (font)
            l->setFont(*font);
        placeTwips(l, left, top);
        return l;
    };
    const QFont product = koreanFont(18, true);
    const QFont program = koreanFont(14.25, true);
    const QFont maker = koreanFont(12, false);
    add("Label11", QStringLiteral("VELNO"), 360, 480, &product);
    add("Label12", QStringLiteral("Mostrel"), 360, 840, &program);
    add("Label13", QStringLiteral("Version " VELNO_VERSION_MAJOR_MINOR), 720, 1200, nullptr);
    add("Label14", QStringLiteral("Tarvimo"), 120, 1920, &maker);
    add("Label15", QStringLiteral("Technology"), 120, 2160, &maker);
    // The maker's web address is not known to us; the label keeps its place, empty.
    add("Label16", QString(), 120, 2520, nullptr);
}

void MainWindow::setScreenPanel(ScreenPanel* panel) {
    panel->setParent(central_);
    placeTwips(panel, 120, 3240, 1695, 5535);
    panel->show();
    connect(panel, &PageBase::statusMessage, this, &MainWindow::showMessage);
    connect(panel, &ScreenPanel::exitRequested, this, &QWidget::close);
}

void MainWindow::setPage(int index, QWidget* page, int widthTwips, int heightTwips) {
    QWidget*& slot = pages_[static_cast<size_t>(index)];
    const bool visible = slot && slot->isVisibleTo(central_);
    if (slot && slot != page)
        slot->deleteLater();
    slot = page;
    page->setParent(central_);
    if (page->objectName().isEmpty())
        page->setObjectName(QString::fromLatin1(kFrameNames[static_cast<size_t>(index)]));
    placeTwips(page, kPageLeft, kPageTop, widthTwips, heightTwips);
    page->raise();
    page->setVisible(visible);
    if (auto* base = qobject_cast<PageBase*>(page))
        connect(base, &PageBase::statusMessage, this, &MainWindow::showMessage);
}

int MainWindow::currentPage() const {
    return tabs_->currentIndex();
}

void MainWindow::showPage(int index) {
    if (index < 0 || index >= kPageCount)
        return;
    for (QWidget* page : pages_)
        if (page)
            page->hide();
    if (tabs_->currentIndex() != index)
        tabs_->setCurrentIndex(index);
    QWidget* page = pages_[static_cast<size_t>(index)];
    page->move(twipsToPixels(kPageLeft, page->logicalDpiX()),
               twipsToPixels(kPageTop, page->logicalDpiY()));
    page->show();
    page->raise();
}

void MainWindow::setLinkStatus(const QString& text) {
    linkStatus_->setText(text);
}

void MainWindow::showMessage(const QString& text) {
    // It stays until the next action replaces it: an answer or a refusal read a minute later
    // is still the last word.
    statusBar()->showMessage(text);
}

void MainWindow::clearMessage() {
    statusBar()->clearMessage();
}

void MainWindow::setPortMenu(QMenu* menu) {
    menu->setParent(this, menu->windowFlags());
    menuBar()->insertMenu(viewMenu_->menuAction(), menu);
    placeOnScreen();
}

MainWindow::~MainWindow() {
    for (QDockWidget* dock : wantedWidths_.keys()) {
        dock->toggleViewAction()->disconnect(this);
        dock->disconnect(this);
    }
}

void MainWindow::setTrafficMonitor(QDockWidget* monitor) {
    monitor_ = monitor;
    // The columns at their starting widths.
    constexpr int kMonitorWidth = 560;
    addDock(monitor, tr("Traffic monitor"), QKeySequence(Qt::CTRL | Qt::Key_M), kMonitorWidth);
    monitor->hide();
    if (moduleScreen_)
        splitDockWidget(moduleScreen_, monitor_, Qt::Vertical);
}

ModuleScreenDock* MainWindow::moduleScreen() const {
    return qobject_cast<ModuleScreenDock*>(moduleScreen_);
}

void MainWindow::setModuleScreen(ModuleScreenDock* screen) {
    moduleScreen_ = screen;
    addDock(screen, tr("Module screen"), QKeySequence(Qt::CTRL | Qt::Key_D), 0);
    viewMenu_->addMenu(screen->sizeMenu());
    // A larger picture asks for a larger window, once the dock has taken its new size.
    connect(screen, &ModuleScreenDock::scaleChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { fitToDocks(false); }); });
    // The screen above, the monitor below it.
    if (monitor_)
        splitDockWidget(moduleScreen_, monitor_, Qt::Vertical);
}

void MainWindow::setScreenDesigner(QDockWidget* designer) {
    // The canvas at twice the module's size with the object list beside the properties.
    constexpr int kDesignerWidth = 700;
    addDock(designer, tr("Screen designer"), QKeySequence(Qt::CTRL | Qt::Key_E), kDesignerWidth);
    designer->hide();
}

void MainWindow::addDock(QDockWidget* dock, const QString& text, const QKeySequence& shortcut,
                         int wantedWidth) {
    dock->setParent(this);
    // Beside the designed area: below it, a laptop screen would leave a dock two rows.
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    wantedWidths_.insert(dock, wantedWidth);
    QAction* toggle = dock->toggleViewAction();
    toggle->setText(text);
    toggle->setShortcut(shortcut);
    viewMenu_->addAction(toggle);
    // Once the dock has been shown or hidden, and the layout has taken it in or let it go.
    const auto settle = [this] {
        QTimer::singleShot(0, this, [this] {
            updateDockRoom();
            fitToDocks(false);
        });
    };
    connect(toggle, &QAction::toggled, this, settle);
    connect(dock, &QDockWidget::topLevelChanged, this, settle);
    connect(dock, &QDockWidget::dockLocationChanged, this, &MainWindow::updateDockRoom);
    updateDockRoom();
}

QList<QDockWidget*> MainWindow::dockedBeside() const {
    QList<QDockWidget*> docked;
    for (QDockWidget* dock : wantedWidths_.keys())
        if (!dock->isHidden() && !dock->isFloating())
            docked.append(dock);
    return docked;
}

void MainWindow::updateDockRoom() {
    area_->setMaximumWidth(dockedBeside().isEmpty() ? QWIDGETSIZE_MAX : central_->width());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize)
        placeDesignedArea();
    if (watched == windowHandle() && event->type() == QEvent::Expose && !exposed_ &&
        windowHandle()->isExposed()) {
        // A window manager shows a window once it has taken it in.
        exposed_ = true;
        followFirstRun(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::placeDesignedArea() {
    // At the designed size the panel fills the room below the menu bar, as designed; in a
    // larger window it keeps that size in the middle.
    const int width = central_->minimumWidth();
    const int height = std::clamp(area_->height(), central_->minimumHeight(),
                                  twipsToPixels(kWindowHeightTwips, logicalDpiY()));
    central_->setGeometry(std::max(0, (area_->width() - width) / 2),
                          std::max(0, (area_->height() - height) / 2), width, height);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        held_ = geometry();
        // The window goes out at this place: the manager may report it there later.
        requests_.reported(held_);
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
    }
    shownOnce_ = true;
    updateDockRoom();
}

} // namespace velno
