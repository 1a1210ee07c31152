#pragma once

#include <QImage>
#include <QWidget>

namespace velno::sim {

// The module's display drawn at twice its size, each module pixel a 2 × 2 block: the canvas of
// the "Module screen" window and of every other view that shows what the module will show.
class LcdCanvas : public QWidget {
public:
    static constexpr int kScale = 2;

    explicit LcdCanvas(QWidget* parent = nullptr);

    // A 320 × 240 picture in LCD colours, as lcdImage() and lcdStoredImage() give it.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
};

} // namespace velno::sim
