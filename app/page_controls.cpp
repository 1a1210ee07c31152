#include "app/page_controls.h"

#include "app/twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velno {

namespace {

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* button = named(new QPushButton(caption, parent), name);
    placeTwips(button, left, top, width, height);
    return button;
}

QLineEdit* addField(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height) {
    auto* field = named(new QLineEdit(text, parent), name);
    placeTwips(field, left, top, width, height);
    return field;
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width, int height) {
    auto* label = named(new QLabel(text, parent), name);
    placeTwips(label, left, top, width, height);
    return label;
}

QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height) {
    auto* box = named(new QCheckBox(caption, parent), name);
    placeTwips(box, left, top, width, height);
    return box;
}

QFrame* addHorizontalLine(QWidget* parent, const char* name, int left, int right, int top) {
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Two pixels high at 96 DPI, centred on `top`.
    placeTwips(line, left, top - 15, right - left, 30);
    return line;
}

} // namespace velno
