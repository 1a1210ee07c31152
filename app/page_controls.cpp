#include "app/page_controls.h"

#include "app/twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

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
    styleNumberField(field);
    placeTwips(field, left, top, width, height);
    return field;
}

QFont numberFieldFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                      QStringLiteral("DejaVu Sans")});
    // 10 pixels at 96 DPI: digits 8 pixels tall.
    font.setPointSizeF(7.5);
    // Digits a little closer than the face sets them, still apart.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return font;
}

namespace {

// The inner margin QLineEdit keeps at either side of its text, within the frame.
constexpr int kLineEditInnerMargin = 2;
// The text begins right after the frame, and ends one pixel before it.
constexpr int kLeftTextMargin = -kLineEditInnerMargin;
constexpr int kRightTextMargin = 1 - kLineEditInnerMargin;

} // namespace

void styleNumberField(QLineEdit* field) {
    field->setFont(numberFieldFont());
    field->setTextMargins(kLeftTextMargin, 0, kRightTextMargin, 0);
}

void fitNumberField(QLineEdit* field, const QString& widest) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = QRect(QPoint(0, 0), field->size());
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // What QLineEdit has for its text once its own margins are taken, and what the text needs:
    // its advance and the cursor's pixel after it (a line edit scrolls when that does not fit).
    const int room = contents.width() - margins.left() - margins.right() - 2 * kLineEditInnerMargin;
    const int needed = field->fontMetrics().horizontalAdvance(widest) + 1;
    if (needed > room)
        field->resize(field->width() + needed - room, field->height());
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
