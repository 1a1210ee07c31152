/*
 * Shows the model's display, or one layer alone, as a scaled picture with a status line. The
 * window reads the model and never changes it, through a pointer it does not own, so the model
 * must outlive it. refresh() does all the drawing: the view choice and the flash timer both lead
 * to it, and it starts or stops that timer according to what blinks.
 */
#include "sim/module_screen_window.h"

#include "lcd/lcd_canvas.h"
#include "lcd/screen_image.h"
#include "sim/module_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace velno::sim {

namespace {

constexpr int kTickMs = 125; // fast flash changes every tick, flash every four

} // namespace

ModuleScreenWindow::ModuleScreenWindow(const ModuleModel& model, QWidget* parent)
    : QWidget(parent), model_(&model) {
    setWindowTitle(tr("Module screen"));
    auto* layout = new QVBoxLayout(this);
    canvas_ = new LcdCanvas(this);
    canvas_->setObjectName(QStringLiteral("screenCanvas"));
    // Needs canvas_ but runs before status_ is created, which is why setScale() tests that
    // pointer; the label gets its width further down.
    setScale(kLargeScale);
    layout->addWidget(canvas_);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("View"), this));
    view_ = new QComboBox(this);
    view_->setObjectName(QStringLiteral("viewChoice"));
    view_->addItems({tr("Display"), tr("Layer 1 alone"), tr("Layer 2 alone"), tr("Layer 3 alone")});
    row->addWidget(view_);
    row->addStretch(1);
    layout->addLayout(row);
    // On a line of its own, wrapped within the picture's width: the window stays as narrow as
    // the picture.
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("moduleStatus"));
    status_->setWordWrap(true);
    status_->setFixedWidth(canvas_->width());
    layout->addWidget(status_);
    // Ties the window to its layout's size hint, so it follows setScale() and cannot be resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Connected after the choices are added, because filling the box changes its index and
    // refresh() needs status_.
    connect(view_, &QComboBox::currentIndexChanged, this, &ModuleScreenWindow::refresh);
    flashTimer_.setInterval(kTickMs);
    connect(&flashTimer_, &QTimer::timeout, this, &ModuleScreenWindow::tick);
    refresh();
}

void ModuleScreenWindow::setScale(int scale) {
    // A scale of 0 or less becomes 1; a scale of 2 gives 640 x 480.
    scale_ = std::max(1, scale);
    canvas_->setFixedSize(MonoLayer::kWidth * scale_, MonoLayer::kHeight * scale_);
    if (status_)
        status_->setFixedWidth(canvas_->width());
    adjustSize();
}

int ModuleScreenWindow::viewedLayer() const {
    // The entries' order carries the meaning: index 0 is the whole display and 1 to 3 are the
    // layer numbers.
    return view_->currentIndex();
}

void ModuleScreenWindow::setViewedLayer(int layer) {
    // A new index reaches refresh() through the box's signal, so no call is needed here.
    view_->setCurrentIndex(layer);
}

bool ModuleScreenWindow::anyFlashing() const {
    for (int n = 1; n <= 3; ++n) {
        const LayerMode mode = model_->layerMode(n);
        if (mode == LayerMode::Flash || mode == LayerMode::FastFlash)
            return true;
    }
    return false;
}

QString ModuleScreenWindow::statusText() const {
    const QString text = tr("Contrast %1   Backlight %2   Graphic layer %3   Cursor %4, %5%6")
                             .arg(model_->contrast())
                             .arg(model_->backlight() ? tr("on") : tr("off"))
                             .arg(model_->graphicLayer())
                             .arg(model_->cursorX())
                             .arg(model_->cursorY())
                             .arg(model_->cursorShown() ? tr(" shown") : QString());
    // The line wraps between the facts (three blanks apart), never inside one ("Cursor" on one
    // line and its place on the next).
    const QString separator = QStringLiteral("   ");
    // Splitting relies on the three blanks, so a translation has to keep them. The blank before
    // "shown" is a single one and stays within the cursor's fact.
    QStringList facts = text.split(separator);
    for (QString& fact : facts)
        fact.replace(QLatin1Char(' '), QChar::Nbsp);
    return facts.join(separator);
}

void ModuleScreenWindow::tick() {
    ++ticks_;
    refresh();
}

void ModuleScreenWindow::refresh() {
    // The fast phase flips on every tick, 125 ms apart. The slow one is on for ticks 0 to 3 and
    // off for 4 to 7, so it flips every 500 ms.
    const bool fastOn = ticks_ % 2 == 0;
    const bool slowOn = (ticks_ / 4) % 2 == 0;
    const int layer = viewedLayer();
    if (layer >= 1 && layer <= 3) {
        // A single layer is shown from its stored pixels: its mode, the flash phases and the
        // cursor play no part.
        image_ = lcdImage(model_->layer(layer).bits(), model_->backlight(), model_->contrast());
    } else {
        image_ =
            lcdImage(model_->composite(slowOn, fastOn), model_->backlight(), model_->contrast());
        if (model_->cursorShown() && model_->layerVisible(1, slowOn, fastOn) && fastOn) {
            // The text cursor blinks with the fast phase over the text layer.
            const CellSize cell = cellSize(model_->fontSize());
            // The painter lives just inside this block, so it has finished with image_ before the
            // canvas receives it.
            QPainter painter(&image_);
            const QColor ink = lcdInk(model_->backlight(), model_->contrast());
            const int x = model_->cursorX();
            const int y = model_->cursorY();
            if (model_->cursorShape() == CursorShape::Underline)
                painter.fillRect(x, y + cell.height - 2, cell.width, 2, ink);
            else
                painter.fillRect(x, y, cell.width, cell.height, ink);
        }
    }
    status_->setText(statusText());
    if (anyFlashing() || model_->cursorShown()) {
        // Starting a running timer would begin its interval again, and frequent refreshes could
        // then hold back the next tick.
        if (!flashTimer_.isActive())
            flashTimer_.start();
    } else {
        flashTimer_.stop();
    }
    canvas_->setImage(image_);
}

} // namespace velno::sim
