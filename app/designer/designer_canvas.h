#pragma once

#include "designer/screen_file.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <optional>

namespace velno {

class DesignerDocument;

// The module's 320 x 240 screen as the virtual module's model draws the designed screen,
// magnified 1 to 8 times, with a pixel grid from 4 times. The mouse draws with the chosen tool
// (corner to corner, centre to radius), or selects, moves and resizes objects by their handles;
// the arrow keys move the selection by a pixel (Shift: 10).
class DesignerCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 8;
    static constexpr int kGridZoom = 4;

    explicit DesignerCanvas(DesignerDocument& document, QWidget* parent = nullptr);

    int zoom() const { return zoom_; }
    void setZoom(int zoom);
    // Nothing selected: the select tool; otherwise the kind a drag draws.
    void setTool(std::optional<designer::ObjectKind> tool) { tool_ = tool; }
    std::optional<designer::ObjectKind> tool() const { return tool_; }
    // The flash image a click with the image tool places.
    void setImageNumber(int number) { imageNumber_ = number; }
    void setLayerHidden(int layer, bool hidden);
    bool layerHidden(int layer) const { return hidden_[size_t(layer - 1)]; }

    // The picture shown, one pixel per module pixel, as last drawn.
    const QImage& picture() const { return picture_; }
    // Draws the screen again from the document (done by itself on every change).
    void redraw();

    QSize sizeHint() const override;

signals:
    // The module pixel under the pointer, or none when it left the screen.
    void pointerMoved(std::optional<QPoint> pixel);
    void zoomChanged(int zoom);
    // Files the picture could not show (a direct print's missing file).
    void problems(const QStringList& texts);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Drag { None, Draw, Move, Resize, Band };
    QPoint pixelAt(QPointF position) const;
    QRect shown(const designer::PixelRect& rect) const; // in widget coordinates
    std::optional<size_t> objectAt(QPoint pixel) const;
    // The handle (0..7, corners and edge middles) of the one selected figure under `position`.
    std::optional<int> handleAt(QPointF position) const;
    designer::PixelRect resized(const designer::PixelRect& from, int handle, QPoint to) const;
    void renderScreen(const designer::Screen& screen);

    DesignerDocument& document_;
    int zoom_ = 1;
    std::optional<designer::ObjectKind> tool_;
    std::array<bool, 3> hidden_{};
    int imageNumber_ = 0;
    QImage picture_;

    Drag drag_ = Drag::None;
    QPoint dragFrom_;
    QPoint dragTo_;
    int handle_ = -1;
    // During a drag: what the screen will be when the mouse is let go.
    std::optional<designer::Screen> preview_;
};

} // namespace velno
