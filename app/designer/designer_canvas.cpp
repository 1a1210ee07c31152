/*
 * Shows the designed screen as the document's renderer draws it, and turns mouse and keyboard
 * input into selections and edits of that document. A press chooses a drag mode, each move builds
 * a changed copy of the screen in preview_, and the release drops that copy and asks the document
 * for the change once, so a drag makes at most one undo step. The document's changed signal leads
 * back to redraw(), which renders preview_ while there is one and the document's screen otherwise.
 * pixelAt() and shown() convert between widget and module pixels by zoom_.
 */
#include "app/designer/designer_canvas.h"

#include "app/designer/designer_document.h"
#include "lcd/screen_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velno {

using designer::PixelRect;
using designer::ScreenObject;

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kHandleSize = 7; // widget pixels

// Kinds refused here get no handles in paintEvent() and no hit in handleAt(), so a drag on them
// can only move them.
bool resizable(designer::ObjectKind kind) {
    using designer::ObjectKind;
    return kind != ObjectKind::Text && kind != ObjectKind::FlashImage &&
           kind != ObjectKind::DirectBmp;
}

// The eight handles of a rectangle: corners clockwise from the top left, then edge middles.
std::array<QPoint, 8> handlePoints(const QRect& r) {
    const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
    // This order fixes the handle numbers that handleAt() returns and resized() decodes: 0 to 3
    // are top left, top right, bottom right and bottom left; 4 to 7 are top, right, bottom and
    // left.
    return {QPoint(r.left(), r.top()),    QPoint(r.right(), r.top()), QPoint(r.right(), r.bottom()),
            QPoint(r.left(), r.bottom()), QPoint(cx, r.top()),        QPoint(r.right(), cy),
            QPoint(cx, r.bottom()),       QPoint(r.left(), cy)};
}

// Projects p onto the line through a and b and keeps the foot within the segment. For a (0,0) and
// b (10,0), the point (5,3) gives t 0.5 and distance 3; (14,3) gives t 1, so it is measured to b:
// 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    // The squared length, which is what the division below needs.
    const double length = QPointF::dotProduct(ab, ab);
    // A line of one point has length 0; taking t as 0 avoids the division and measures to that
    // point.
    const double t =
        length == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

DesignerCanvas::DesignerCanvas(DesignerDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and pointerMoved would be
    // silent otherwise.
    setMouseTracking(true);
    setAccessibleName(tr("Screen canvas"));
    setAccessibleDescription(tr("The module's screen: draw with the chosen tool, select and move "
                                "objects; arrow keys move the selection"));
    connect(&document_, &DesignerDocument::changed, this, &DesignerCanvas::redraw);
    // A new selection changes only the frames painted over the picture, so a repaint is enough and
    // nothing is rendered again.
    connect(&document_, &DesignerDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    redraw();
}

QSize DesignerCanvas::sizeHint() const {
    return {kScreenWidth * zoom_, kScreenHeight * zoom_};
}

void DesignerCanvas::setZoom(int zoom) {
    // Clamped before the comparison, so a step past either end changes nothing and emits nothing.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    // sizeHint() reads zoom_, so the new zoom must be stored first.
    setFixedSize(sizeHint());
    update();
    emit zoomChanged(zoom_);
}

void DesignerCanvas::setLayerHidden(int layer, bool hidden) {
    // Layers count from 1 to 3 and the array from 0; the number is not checked here, so the caller
    // must keep to that range.
    hidden_[size_t(layer - 1)] = hidden;
    redraw();
}

void DesignerCanvas::redraw() {
    renderScreen(preview_ ? *preview_ : document_.screen());
}

void DesignerCanvas::renderScreen(const designer::Screen& screen) {
    const designer::RenderedScreen rendered = document_.renderer().render(screen, hidden_);
    picture_ = sim::lcdImage(rendered.pixels, rendered.backlight, rendered.contrast);
    QStringList texts;
    for (const std::string& problem : rendered.problems)
        texts << QString::fromStdString(problem);
    // Sent after every render, with an empty list too, so that a listener can take down earlier
    // problems.
    emit problems(texts);
    update();
}

// The module pixel under a widget position, held to the screen so that a drag beyond the edge ends
// on the edge. At zoom 4, x 13.5 gives pixel 3 and x -2 gives pixel 0.
QPoint DesignerCanvas::pixelAt(QPointF position) const {
    return {std::clamp(int(std::floor(position.x() / zoom_)), 0, kScreenWidth - 1),
            std::clamp(int(std::floor(position.y() / zoom_)), 0, kScreenHeight - 1)};
}

QRect DesignerCanvas::shown(const PixelRect& r) const {
    // Both corners of a PixelRect belong to it, so the far edge is the last widget pixel of its
    // last module pixel: at zoom 4, x 2..3 covers 8..15.
    return QRect(QPoint(r.x1 * zoom_, r.y1 * zoom_),
                 QPoint((r.x2 + 1) * zoom_ - 1, (r.y2 + 1) * zoom_ - 1));
}

std::optional<size_t> DesignerCanvas::objectAt(QPoint pixel) const {
    const designer::Screen& screen = document_.screen();
    const std::vector<size_t> objects = screen.objectItems();
    // Four widget pixels, but at least two module pixels: 4 at zoom 1, and 2 from zoom 2 on.
    const double reach = std::max(2.0, 4.0 / zoom_); // module pixels
    // The last drawn is on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const ScreenObject& o = *screen.object(*it);
        // A line is hit by its distance, since the bounds of a slanting one would also catch
        // presses far away from it.
        if (o.kind == designer::ObjectKind::Line) {
            if (distanceToSegment(pixel, QPointF(o.value(0), o.value(1)),
                                  QPointF(o.value(2), o.value(3))) <= reach)
                return *it;
            continue;
        }
        // Other kinds are hit anywhere in their bounds, grown by one pixel on each side, so a
        // hollow figure can be picked by its inside.
        PixelRect b = document_.bounds(o);
        b.x1 -= 1, b.y1 -= 1, b.x2 += 1, b.y2 += 1;
        if (b.contains(pixel.x(), pixel.y()))
            return *it;
    }
    return std::nullopt;
}

std::optional<int> DesignerCanvas::handleAt(QPointF position) const {
    // Null unless exactly one object is selected, so a group has no handles.
    const ScreenObject* o = document_.selectedObject();
    if (!o || !resizable(o->kind))
        return std::nullopt;
    const auto points = handlePoints(shown(document_.bounds(*o)));
    // Each handle answers within 4 widget pixels (7 / 2 + 1) both ways, whatever the zoom. Where
    // handles of a small figure overlap, the lowest number wins.
    for (int i = 0; i < 8; ++i)
        if (std::abs(position.x() - points[size_t(i)].x()) <= kHandleSize / 2 + 1 &&
            std::abs(position.y() - points[size_t(i)].y()) <= kHandleSize / 2 + 1)
            return i;
    return std::nullopt;
}

PixelRect DesignerCanvas::resized(const PixelRect& from, int handle, QPoint to) const {
    PixelRect r = from;
    // A corner handle sets two of these four flags and an edge middle sets one, so an edge handle
    // leaves the other axis alone.
    const bool left = handle == 0 || handle == 3 || handle == 7;
    const bool right = handle == 1 || handle == 2 || handle == 5;
    const bool top = handle == 0 || handle == 1 || handle == 4;
    const bool bottom = handle == 2 || handle == 3 || handle == 6;
    if (left)
        r.x1 = to.x();
    if (right)
        r.x2 = to.x();
    if (top)
        r.y1 = to.y();
    if (bottom)
        r.y2 = to.y();
    // Dragging an edge across the opposite one turns the rectangle over: x 10..50 with its right
    // edge taken to 4 becomes 4..10. The handle number stays valid because mouseMoveEvent() starts
    // from the document's bounds each time.
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
    return r;
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, kScreenWidth * zoom_, kScreenHeight * zoom_), picture_);
    if (zoom_ >= kGridZoom) {
        painter.setPen(QColor(0, 0, 0, 40));
        for (int x = 1; x < kScreenWidth; ++x)
            painter.drawLine(x * zoom_, 0, x * zoom_, kScreenHeight * zoom_);
        for (int y = 1; y < kScreenHeight; ++y)
            painter.drawLine(0, y * zoom_, kScreenWidth * zoom_, y * zoom_);
    }
    // The same choice as in redraw(), so that the frames follow the objects in the picture during
    // a drag.
    const designer::Screen& screen = preview_ ? *preview_ : document_.screen();
    painter.setBrush(Qt::NoBrush);
    for (size_t item : document_.selection()) {
        if (item >= screen.items.size() || !screen.object(item))
            continue;
        const QRect r = shown(document_.bounds(*screen.object(item)));
        painter.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        painter.drawRect(r);
        if (document_.selection().size() == 1 && resizable(screen.object(item)->kind)) {
            painter.setPen(QColor(0, 90, 220));
            painter.setBrush(Qt::white);
            for (const QPoint& p : handlePoints(r))
                painter.drawRect(p.x() - kHandleSize / 2, p.y() - kHandleSize / 2, kHandleSize - 1,
                                 kHandleSize - 1);
            // Back to no brush, or the band and focus rectangles below would be filled white.
            painter.setBrush(Qt::NoBrush);
        }
    }
    if (drag_ == Drag::Band) {
        painter.setPen(QPen(QColor(0, 90, 220), 1, Qt::DotLine));
        painter.drawRect(
            shown({std::min(dragFrom_.x(), dragTo_.x()), std::min(dragFrom_.y(), dragTo_.y()),
                   std::max(dragFrom_.x(), dragTo_.x()), std::max(dragFrom_.y(), dragTo_.y())}));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1));
        // A one-pixel pen draws the right and bottom sides one pixel beyond the rectangle's size,
        // so it is shrunk to keep them inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Both ends start equal, so moves within the first module pixel are ignored.
    dragFrom_ = dragTo_ = pixelAt(event->position());
    if (tool_) {
        drag_ = Drag::Draw;
        return;
    }
    // Handles are tried before objects, because they reach outside their figure and may lie over
    // another one.
    if (const std::optional<int> handle = handleAt(event->position())) {
        drag_ = Drag::Resize;
        handle_ = *handle;
        return;
    }
    const std::optional<size_t> hit = objectAt(dragFrom_);
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    std::vector<size_t> selection = document_.selection();
    const bool selected =
        hit && std::find(selection.begin(), selection.end(), *hit) != selection.end();
    // A press on empty ground starts a band; with Shift or Ctrl the selection is kept for the band
    // to add to.
    if (!hit) {
        if (!adding)
            document_.setSelection({});
        drag_ = Drag::Band;
        return;
    }
    // Shift or Ctrl takes the object in or out of the selection and starts no drag.
    if (adding) {
        if (selected)
            std::erase(selection, *hit);
        else
            selection.push_back(*hit);
        document_.setSelection(selection);
        drag_ = Drag::None;
        return;
    }
    // An object already selected keeps the whole selection, so that pressing one of a group moves
    // the group.
    if (!selected)
        document_.setSelection({*hit});
    drag_ = Drag::Move;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Tested on the raw position, since pixelAt() would pull an outside point onto the screen.
    const bool inside = at.x() >= 0 && at.y() >= 0 && at.x() < kScreenWidth * zoom_ &&
                        at.y() < kScreenHeight * zoom_;
    emit pointerMoved(inside ? std::optional<QPoint>(pixelAt(at)) : std::nullopt);
    if (drag_ == Drag::None)
        return;
    const QPoint to = pixelAt(at);
    // Many widget pixels share one module pixel when magnified; this spares rendering the same
    // screen again.
    if (to == dragTo_)
        return;
    dragTo_ = to;
    // Starts from the document, not from the last preview, because the offsets count from
    // dragFrom_: going from 10 to 12 and then to 15 moves by 5, not by 2 and 5.
    designer::Screen preview = document_.screen();
    switch (drag_) {
    case Drag::Draw:
        preview.items.push_back(
            designer::drawnObject(*tool_, dragFrom_.x(), dragFrom_.y(), to.x(), to.y()));
        break;
    case Drag::Move:
        for (size_t item : document_.selection())
            designer::moveObject(*preview.object(item), to.x() - dragFrom_.x(),
                                 to.y() - dragFrom_.y());
        break;
    case Drag::Resize: {
        ScreenObject* o = preview.object(document_.selection().front());
        designer::setObjectBounds(*o, resized(designer::objectBounds(*o), handle_, to));
        break;
    }
    case Drag::Band:
    case Drag::None:
        // A band changes no object, so repainting is enough and no preview is made.
        update();
        return;
    }
    preview_ = std::move(preview);
    redraw();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || drag_ == Drag::None)
        return;
    // The mode and the preview are cleared before the document is changed: its signals call
    // redraw(), which would otherwise still render the preview.
    const Drag drag = drag_;
    drag_ = Drag::None;
    const QPoint to = pixelAt(event->position());
    std::optional<designer::Screen> preview = std::move(preview_);
    preview_.reset();
    switch (drag) {
    case Drag::Draw:
        document_.addObject(
            designer::drawnObject(*tool_, dragFrom_.x(), dragFrom_.y(), to.x(), to.y()));
        break;
    case Drag::Move:
        // A press and release on one pixel only selects.
        if (to != dragFrom_)
            document_.moveSelection(to.x() - dragFrom_.x(), to.y() - dragFrom_.y(), tr("Move"));
        break;
    case Drag::Resize: {
        // There is a front item because handleAt() finds a handle only when one object is
        // selected.
        const size_t item = document_.selection().front();
        ScreenObject o = *document_.screen().object(item);
        designer::setObjectBounds(o, resized(designer::objectBounds(o), handle_, to));
        document_.replaceObject(item, o, tr("Resize"));
        break;
    }
    case Drag::Band: {
        const PixelRect band{std::min(dragFrom_.x(), to.x()), std::min(dragFrom_.y(), to.y()),
                             std::max(dragFrom_.x(), to.x()), std::max(dragFrom_.y(), to.y())};
        std::vector<size_t> selection =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier) ? document_.selection()
                                                                           : std::vector<size_t>{};
        for (size_t item : document_.screen().objectItems()) {
            const PixelRect b = document_.bounds(*document_.screen().object(item));
            // Only objects wholly inside the band are taken: a band over x 10..50 leaves out an
            // object at 40..60. Those already selected may be added twice; setSelection() drops
            // the repeats.
            if (b.x1 >= band.x1 && b.x2 <= band.x2 && b.y1 >= band.y1 && b.y2 <= band.y2)
                selection.push_back(item);
        }
        document_.setSelection(selection);
        break;
    }
    case Drag::None:
        break;
    }
    // When the document made no change it sent no signal, and the picture would still show the
    // preview.
    redraw();
}

void DesignerCanvas::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // A common wheel notch is 120 units, so two notches in one event change the zoom by 2.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setZoom(zoom_ + steps);
    event->accept();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (document_.selection().empty()) {
        // Left unaccepted so that a parent, such as the scroll area, can use the arrow key.
        event->ignore();
        return;
    }
    // The last argument makes text move by at least a whole character cell.
    document_.moveSelection(dx, dy, tr("Move"), true);
    event->accept();
}

void DesignerCanvas::leaveEvent(QEvent*) {
    // No move event follows once the pointer has left, so the last position is withdrawn here.
    emit pointerMoved(std::nullopt);
}

} // namespace velno
