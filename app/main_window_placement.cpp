// Where the window stands and how large it is: made room for the docks beside the designed
// panel, centred, and the first run's arrangement, which waits for the window manager's frame
// and builds each request on the last one asked for rather than on the manager's late echoes.
#include "app/main_window.h"
#include "app/twips.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace velno {

void MainWindow::fitToDocks(bool roomForMonitor) {
    if (!shownOnce_ || isMaximized() || isFullScreen())
        return;
    // The first run's arrangement makes the room once the window manager has taken the window in.
    if (firstRun_ && arrangements_ == 0)
        return;
    // Where the window is going: the window manager may still be answering older requests.
    const QRect from = requests_.base(geometry());
    QList<QDockWidget*> docked = dockedBeside();
    const int designed = twipsToPixels(kWindowWidthTwips, logicalDpiX());
    layout()->activate();
    if (docked.isEmpty()) {
        requestGeometry(QRect(from.topLeft(),
                              QSize(std::max(designed, minimumSizeHint().width()), from.height())));
        return;
    }
    const QScreen* here = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!here)
        return;
    const QRect free = here->availableGeometry();
    const QMargins frame = frameOrGuess();
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    int dockWidth = 0;
    bool monitorDocked = false;
    if (roomForMonitor && monitor_ && !monitor_->isFloating()) {
        docked.append(monitor_);
    }
    for (QDockWidget* dock : docked) {
        const int wanted = wantedWidths_.value(dock);
        dockWidth = std::max(dockWidth, wanted > 0 ? wanted : dock->sizeHint().width());
        monitorDocked = monitorDocked || dock == monitor_;
    }
    constexpr int kSeparator = 6;
    const int wantedWidth = designed + kSeparator + dockWidth;
    const int wantedHeight =
        monitorDocked ? free.height() - frameHeight : std::max(from.height(), sizeHint().height());
    QRect to(from.topLeft(),
             QSize(std::min(std::max(from.width(), wantedWidth), free.width() - frameWidth),
                   std::min(std::max(from.height(), wantedHeight), free.height() - frameHeight)));
    // Keep the whole window on the screen.
    const QRect outer = to.marginsAdded(frame);
    const int dx = std::max(0, outer.right() - free.right());
    const int dy = std::max(0, outer.bottom() - free.bottom());
    if (dx > 0 || dy > 0)
        to.moveTopLeft(QPoint(std::max(free.left(), outer.left() - dx) + frame.left(),
                              std::max(free.top(), outer.top() - dy) + frame.top()));
    requestGeometry(to);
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

std::optional<QMargins> MainWindow::knownFrame() const {
    // Asked of the window itself: what the widget holds is brought up to date only when the
    // window moves.
    const QWindow* handle = windowHandle();
    if (!handle)
        return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull() && !isFrameless())
        return std::nullopt;
    // While the window manager takes the window in, the frame may for a moment be reported
    // smaller than the window.
    constexpr int kLargestFrame = 200;
    for (const int side : {frame.left(), frame.top(), frame.right(), frame.bottom()})
        if (side < 0 || side > kLargestFrame)
            return std::nullopt;
    return frame;
}

bool MainWindow::isFrameless() const {
    return (windowFlags() & Qt::FramelessWindowHint) != 0;
}

QMargins MainWindow::frameOrGuess() const {
    // Before the frame is known: about what common window managers draw, the title bar on top.
    return knownFrame().value_or(QMargins(4, 28, 4, 4));
}

void MainWindow::centreOnScreen() {
    const QScreen* here = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!here)
        return;
    const QRect area = here->availableGeometry();
    const QMargins frame = frameOrGuess();
    const QSize size = requests_.base(geometry()).size();
    const QSize outer = size.grownBy(frame);
    // The frame's corner where it centres the window; the window itself sits inside the frame,
    // which may not be there yet.
    const QPoint corner(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                        area.top() + std::max(0, (area.height() - outer.height()) / 2));
    requestGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
}

void MainWindow::arrangeFirstRun() {
    firstRun_ = true;
    arrangedFor_.reset();
    arrangements_ = 0;
    // Until the window manager has taken the window in, a request races with it: it answers
    // such requests late, and may yet set the place it found the window at. So the arrangement
    // waits for the frame, or for the window to be shown on the screen (see followFirstRun()).
    followFirstRun(false);
}

void MainWindow::arrange() {
    if (isMaximized() || isFullScreen()) {
        firstRun_ = false;
        return;
    }
    ++arrangements_;
    fitToDocks(true);
    centreOnScreen();
    arrangedFor_ = knownFrame();
}

void MainWindow::followFirstRun(bool placedElsewhere) {
    if (!firstRun_ || arrangementDue_)
        return;
    const std::optional<QMargins> frame = knownFrame();
    // Nothing until the manager has taken the window in: it has framed the window or shown
    // it. Shown with no frame known, the window is arranged for a guessed frame, and again once
    // the frame is known.
    if (!frame && !exposed_)
        return;
    if (arrangedFor_ && placedElsewhere) {
        // Moved or sized after the arrangement, by the manager or the operator: that stands.
        firstRun_ = false;
        return;
    }
    // Made for the frame as known now; or made with a guessed frame, and none is known yet.
    if (arrangements_ > 0 && arrangedFor_ == frame)
        return;
    // The first arrangement, or the frame has become known or has changed since (a manager may
    // show a smaller frame for a moment while it takes the window in).
    constexpr int kMostArrangements = 4;
    if (arrangements_ >= kMostArrangements) {
        firstRun_ = false;
        return;
    }
    arrangementDue_ = true;
    QTimer::singleShot(0, this, [this] {
        arrangementDue_ = false;
        if (firstRun_)
            arrange();
    });
}

void MainWindow::requestGeometry(const QRect& rect) {
    // The request is recorded when the widget takes it, in geometryChanged().
    if (rect != geometry())
        setGeometry(rect);
    // The widget sends a move alone with the size the window system last knew, and a resize
    // alone with the position it last knew; that may be from a report the widget has yet to
    // take in. So the window system is given the whole request once more where it differs.
    QWindow* handle = windowHandle();
    const QRect whole(rect.topLeft(),
                      rect.size().expandedTo(minimumSize()).boundedTo(maximumSize()));
    if (handle && handle->handle() && isVisible() && handle->geometry() != whole) {
        requests_.ask(geometry(), whole);
        handle->setGeometry(whole);
    }
}

void MainWindow::geometryChanged(bool byManager) {
    if (!shownOnce_)
        return;
    const QRect before = held_;
    held_ = geometry();
    if (held_ == before)
        return; // the other half of a move and resize together
    if (!byManager) {
        // A request: this window's own, or the toolkit's (e.g. for a larger minimum size).
        const std::optional<QRect> going = requests_.asked();
        requests_.ask(before, held_);
        // The toolkit resizes a window where it holds it, which may be an echo of an older
        // request: the new size belongs where the window is going.
        if (going && held_.topLeft() == before.topLeft() && held_.size() != before.size() &&
            going->topLeft() != held_.topLeft()) {
            const QRect made = held_;
            const QRect meant(going->topLeft(), held_.size());
            QTimer::singleShot(0, this, [this, made, meant] {
                if (requests_.asked() == made)
                    requestGeometry(meant);
            });
        }
        return;
    }
    followFirstRun(requests_.reported(held_) == GeometryRequests::Report::Own);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    geometryChanged(event->spontaneous());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    geometryChanged(event->spontaneous());
}

} // namespace velno
