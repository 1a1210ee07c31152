#pragma once

#include <QString>

class QCheckBox;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velno {

// The pages' controls, each created with its designer name and placed in twips within `parent`.
// A size of -1 keeps the control's own size hint in that direction.

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width, int height);
QLineEdit* addField(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height);
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int width = -1, int height = -1);
QCheckBox* addCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                       int width = -1, int height = -1);
// The font every number field uses: narrow digits, still at least 8 pixels tall at 96 DPI, so
// that the designed boxes hold their widest values.
QFont numberFieldFont();
// Gives `field` the number font and the margins that go with it.
void styleNumberField(QLineEdit* field);
// Widens `field`, keeping its left edge, by the least that shows `widest` whole; a field that
// already shows it keeps its size.
void fitNumberField(QLineEdit* field, const QString& widest);

// A drawn horizontal line from `left` to `right` at `top`.
QFrame* addHorizontalLine(QWidget* parent, const char* name, int left, int right, int top);

} // namespace velno
