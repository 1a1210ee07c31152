#include "app/main_window.h"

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
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace velno {

namespace {

constexpr int kWindowWidthTwips = 13140;
constexpr int kWindowHeightTwips = 9300;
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

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("client"));
    setCentralWidget(central_);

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
    // The designed area keeps its size: a docked monitor makes the window larger, not the
    // fixed layout smaller.
    central_->setMinimumSize(twipsToPixels(kWindowWidthTwips, logicalDpiX()),
                             twipsToPixels(8775 + 120, logicalDpiY()));
    // Nor does it grow: a wider window gives the room to the traffic monitor.
    central_->setMaximumWidth(central_->minimumWidth());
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
    statusBar()->showMessage(text, 10000);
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
    if (monitor_)
        monitor_->toggleViewAction()->disconnect(this);
}

void MainWindow::setTrafficMonitor(QDockWidget* monitor) {
    monitor_ = monitor;
    monitor->setParent(this);
    // Beside the designed area: below it, a laptop screen would leave the monitor two rows.
    monitor->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, monitor);
    monitor->hide();
    QAction* toggle = monitor->toggleViewAction();
    toggle->setText(tr("Traffic monitor"));
    toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    viewMenu_->addAction(toggle);
    connect(toggle, &QAction::toggled, this, [this](bool shown) { fitToMonitor(shown); });
}

void MainWindow::fitToMonitor(bool shown) {
    if (!monitor_ || monitor_->isFloating() || isMaximized() || isFullScreen())
        return;
    const int designed = twipsToPixels(kWindowWidthTwips, logicalDpiX());
    if (!shown) {
        // Once the layout has let the dock go: until then it still holds the window wide.
        QTimer::singleShot(0, this, [this, designed] {
            if (monitor_->isVisible() || isMaximized() || isFullScreen())
                return;
            layout()->activate();
            resize(std::max(designed, minimumSizeHint().width()), height());
        });
        return;
    }
    // The monitor's own room: its columns at their starting widths, as far as the screen has
    // room beside the designed area.
    constexpr int kMonitorWidth = 560;
    const QScreen* here = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect free = here ? here->availableGeometry() : QRect(0, 0, designed + kMonitorWidth, 0);
    const int frame = frameGeometry().width() - width();
    const int width = std::min(designed + kMonitorWidth, free.width() - frame);
    resize(std::max(width, this->width()), height());
    // Keep the whole window on the screen.
    const QRect outer = frameGeometry();
    if (outer.right() > free.right())
        move(std::max(free.left(), x() - (outer.right() - free.right())), y());
}

void MainWindow::addWindowToggle(QWidget* window, const QString& text,
                                 const QKeySequence& shortcut) {
    QAction* toggle = viewMenu_->addAction(text);
    toggle->setCheckable(true);
    toggle->setChecked(window->isVisible());
    toggle->setShortcut(shortcut);
    connect(toggle, &QAction::triggered, window, [window](bool shown) {
        window->setVisible(shown);
        if (shown)
            window->raise();
    });
    windowToggles_.insert(window, toggle);
    window->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        if (QAction* toggle = windowToggles_.value(watched))
            toggle->setChecked(event->type() == QEvent::Show);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::placeOnScreen() {
    // The menu bar comes on top of the designed window so that the fixed layout keeps its room.
    const QSize size(twipsToPixels(kWindowWidthTwips, logicalDpiX()),
                     twipsToPixels(kWindowHeightTwips, logicalDpiY()) +
                         menuBar()->sizeHint().height());
    resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - size.width()) / 2,
             area.top() + (area.height() - size.height()) / 2);
    }
}

} // namespace velno
