#include "app/data_page.h"

#include "app/page_controls.h"
#include "app/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace velno {

namespace {

// The rows share one grid, in twips: buttons at the left, fields in columns under one heading.
constexpr int kButtonLeft = 240;
constexpr int kButtonWidth = 2175;
constexpr int kButtonHeight = 375;
constexpr int kFieldLeft = 2760;
constexpr int kFieldPitch = 720;
constexpr int kFieldWidth = 495;
constexpr int kFieldHeight = 270;
constexpr int kHintLeft = kFieldLeft + 5 * kFieldPitch + 120;
constexpr int kLineLeft = 120;
constexpr int kLineRight = 10695;

QPushButton* button(QWidget* page, const char* name, const char* caption, int top) {
    return addButton(page, name, QString::fromLatin1(caption), kButtonLeft, top, kButtonWidth,
                     kButtonHeight);
}

// One heading label over the field columns: a one-row table whose cells are the columns' pitch
// wide, so each name stands centred over its field whatever the font.
void headings(QWidget* page, const char* name, std::initializer_list<const char*> names, int top) {
    const int pitch = twipsToPixels(kFieldPitch, page->logicalDpiX());
    QString cells;
    for (const char* column : names)
        cells += QStringLiteral("<td width=\"%1\" align=\"center\">%2</td>")
                     .arg(pitch)
                     .arg(QString::fromLatin1(column));
    QLabel* label = addLabel(
        page, name,
        QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr>%1</tr></table>").arg(cells),
        kFieldLeft - (kFieldPitch - kFieldWidth) / 2, top);
    label->setTextFormat(Qt::RichText);
    label->adjustSize();
}

// Fields in the grid's columns, left to right from column 0.
std::vector<QLineEdit*> fieldRow(QWidget* page, std::initializer_list<const char*> names,
                                 std::initializer_list<const char*> texts, int top) {
    std::vector<QLineEdit*> fields;
    const auto* text = texts.begin();
    int column = 0;
    for (const char* name : names)
        fields.push_back(addField(page, name, QString::fromLatin1(*text++),
                                  kFieldLeft + kFieldPitch * column++, top, kFieldWidth,
                                  kFieldHeight));
    return fields;
}

} // namespace

DataPage::DataPage(LineOwner& line, QWidget* parent) : PageBase(line, parent) {
    setObjectName(QStringLiteral("fraData"));

    // Logical family: PUSH a rectangle of a layer; POP or PASTE it at a point of a page.
    headings(this, "Label40", {"X1", "Y1", "X2", "Y2", "Layer"}, 420);
    QPushButton* logicalPush = button(this, "Command28", "LOGICAL PUSH", 600);
    const auto pushFields = fieldRow(this, {"Text43", "Text44", "Text46", "Text47", "Text48"},
                                     {"10", "5", "200", "90", "1"}, 660);
    addLabel(this, "Label43", QStringLiteral("X is 0~319"), kHintLeft, 660);

    headings(this, "Label42", {"X", "Y", "page", "logic"}, 1560);
    QPushButton* logicalPop = button(this, "Command29", "LOGICAL POP", 1560);
    QPushButton* logicalPaste = button(this, "Command30", "LOGICAL PASTE", 2040);
    const auto popFields =
        fieldRow(this, {"Text49", "Text50", "Text51", "Text52"}, {"50", "120", "1", "0"}, 1800);
    addLabel(this, "Label44", QStringLiteral("logic --> 0:OR, 1:AND, 2:XOR, 3:NOP"),
             kFieldLeft + 4 * kFieldPitch + 120, 1800);

    addHorizontalLine(this, "Line7", kLineLeft, kLineRight, 2760);

    // High-speed family: the same operations with X as a byte column and no logic operation.
    headings(this, "Label45", {"X1", "Y1", "X2", "Y2", "Layer"}, 3180);
    QPushButton* highPush = button(this, "Command31", "HIGHSPEED PUSH", 3360);
    const auto highPushFields = fieldRow(this, {"Text53", "Text54", "Text55", "Text56", "Text57"},
                                         {"1", "0", "20", "120", "1"}, 3420);

    headings(this, "Label46", {"X", "Y", "page"}, 4320);
    QPushButton* highPop = button(this, "Command32", "HIGHSPEED POP", 4320);
    QPushButton* highPaste = button(this, "Command33", "HIGHSPEED PASTE", 4800);
    const auto highPopFields =
        fieldRow(this, {"Text58", "Text59", "Text60"}, {"5", "120", "1"}, 4560);
    addLabel(this, "Label47", QStringLiteral("X: (0~39)"), kFieldLeft + 3 * kFieldPitch + 120,
             4560);

    addHorizontalLine(this, "Line8", kLineLeft, kLineRight, 5520);

    const auto on = [this](QPushButton* b, CommandId id, std::vector<QLineEdit*> fields) {
        bindCommand(b, id, fields);
        connect(b, &QPushButton::clicked, this, [this, id, fields] { sendFromFields(id, fields); });
    };
    on(logicalPush, CommandId::LogicalPush, pushFields);
    on(logicalPop, CommandId::LogicalPop, popFields);
    on(logicalPaste, CommandId::LogicalPaste, popFields);
    on(highPush, CommandId::HighSpeedPush, highPushFields);
    on(highPop, CommandId::HighSpeedPop, highPopFields);
    on(highPaste, CommandId::HighSpeedPaste, highPopFields);
}

} // namespace velno
