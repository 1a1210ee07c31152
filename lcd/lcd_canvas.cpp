/*
 * Keeps the last picture given and scales it over the whole fixed-size widget at each paint.
 */
#include "lcd/lcd_canvas.h"

#include "sim/mono_layer.h"

#include <QPainter>

namespace velno::sim {

LcdCanvas::LcdCanvas(QWidget* parent) : QWidget(parent) {
    setFixedSize(MonoLayer::kWidth * kScale, MonoLayer::kHeight * kScale);
}

void LcdCanvas::setImage(const QImage& image) {
    image_ = image;
    // Only schedules a repaint, so several pictures set in a row may end in one paint.
    update();
}

void LcdCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), image_);
}

} // namespace velno::sim
