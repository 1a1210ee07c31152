#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace velno::sim {

class LcdCanvas;
class ModuleModel;

// "Module screen": the virtual module's display at twice its size in LCD colours. Flashing
// layers blink (flash once a second, fast flash four times), the view can show the composited
// display or one layer alone, and the status line shows contrast, backlight, the graphic layer
// and the cursor.
class ModuleScreenWindow : public QWidget {
    Q_OBJECT
public:
    explicit ModuleScreenWindow(const ModuleModel& model, QWidget* parent = nullptr);

    // Module pixels are shown as squares of this many screen pixels, unless a smaller screen
    // asks for fewer.
    static constexpr int kLargeScale = 2;

    // The picture last drawn, one pixel per module pixel (before the enlargement).
    const QImage& screenImage() const { return image_; }
    // 0 the composited display, 1..3 one layer alone.
    int viewedLayer() const;
    void setViewedLayer(int layer);
    QString statusText() const;
    int scale() const { return scale_; }
    void setScale(int scale);

    // The module whose display is shown (not owned): the virtual module, or a line listened to.
    const ModuleModel& model() const { return *model_; }
    void showModel(const ModuleModel& model) {
        model_ = &model;
        refresh();
    }

public slots:
    void refresh();

private:
    void tick();
    bool anyFlashing() const;

    const ModuleModel* model_;
    LcdCanvas* canvas_;
    int scale_ = kLargeScale;
    QComboBox* view_;
    QLabel* status_ = nullptr;
    QImage image_;
    QTimer flashTimer_;
    int ticks_ = 0;
};

} // namespace velno::sim
