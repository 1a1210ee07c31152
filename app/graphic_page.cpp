/*
 * Builds a page of drawing commands at fixed twip positions and ties each command button to the
 * text fields it sends. All the work happens in the constructor: small helpers create the frames,
 * buttons and fields with shared sizes, then a local lambda binds a button, a command id and an
 * ordered list of fields. A click hands that id and list to sendFromFields, so the path from
 * button to packet runs through the base class. The widgets must exist before the binding calls at
 * the end, which take their pointers. Only the demonstration buttons are kept in a member; they
 * get no click handler here.
 */
#include "app/graphic_page.h"

#include "app/page_controls.h"
#include "app/twips.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace velno {

namespace {

// Designed sizes, in twips.
constexpr int kFrameButtonWidth = 1575;
constexpr int kFrameButtonHeight = 375;
constexpr int kColumnButtonWidth = 1095;
constexpr int kColumnButtonHeight = 495;
constexpr int kDemoButtonWidth = 3015;
constexpr int kDemoButtonHeight = 375;
constexpr int kFrameFieldWidth = 495;
constexpr int kColumnFieldWidth = 375;
// Shared by both kinds of field, and dash() takes half of it to find the middle of a row, so a
// change here moves the dashes too.
constexpr int kFieldHeight = 270;
constexpr int kFrameWidth = 5895;
// Page coordinate, clear of the frames: they start at 240 and are 5895 wide, so they end at 6135
// and leave 465 twips before this column.
constexpr int kColumnLeft = 6600;

// Only the top and height vary, so the frames line up at the left and right. The parent owns the
// frame, and whatever is placed in it is positioned from the frame's own corner: a button at 480
// in the frame at 5640 stands at 6120 on the page.
QGroupBox* subFrame(QWidget* parent, const char* name, int top, int height) {
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QString::fromLatin1(name));
    placeTwips(frame, 240, top, kFrameWidth, height);
    return frame;
}

// Name and caption are read as Latin-1, one byte per character, so a caption with characters
// outside it would come out garbled. The button ends at 240 + 1575 = 1815, short of the first
// field at 2040.
QPushButton* frameButton(QWidget* frame, const char* name, const char* caption, int top) {
    return addButton(frame, name, QString::fromLatin1(caption), 240, top, kFrameButtonWidth,
                     kFrameButtonHeight);
}

// The text is the value the field starts with. Fields stand at least 720 twips apart, which leaves
// 225 between one 495 wide and the next.
QLineEdit* frameField(QWidget* frame, const char* name, const char* text, int left, int top) {
    return addField(frame, name, QString::fromLatin1(text), left, top, kFrameFieldWidth,
                    kFieldHeight);
}

// The button ends at 6600 + 1095 = 7695, before the first field of its row at 8040.
QPushButton* columnButton(QWidget* page, const char* name, const char* caption, int top) {
    return addButton(page, name, QString::fromLatin1(caption), kColumnLeft, top, kColumnButtonWidth,
                     kColumnButtonHeight);
}

// Narrower than a frame's field: two of them at 8040 and 8640 leave 225 twips between them.
QLineEdit* columnField(QWidget* page, const char* name, const char* text, int left, int top) {
    return addField(page, name, QString::fromLatin1(text), left, top, kColumnFieldWidth,
                    kFieldHeight);
}

// The dash between a figure's first and second point, halfway down the field row.
void dash(QWidget* frame, const char* name, int left, int right, int rowTop) {
    // For the row at 480 the line lies at 480 + 270 / 2 = 615. The row's top must be the one given
    // to its fields, or the dash drifts off their middle.
    addHorizontalLine(frame, name, left, right, rowTop + kFieldHeight / 2);
}

} // namespace

GraphicPage::GraphicPage(LineOwner& owner, QWidget* parent) : PageBase(owner, parent) {
    setObjectName(QStringLiteral("fraGraphic"));

    // Lines: both end points, or the end point alone.
    QGroupBox* lines = subFrame(this, "Frame2", 360, 1575);
    // One label heads all four columns, and the runs of spaces alone set each heading over its
    // field. Moving a field means respacing this text.
    addLabel(lines, "Label35", QStringLiteral("X1         Y1                 X2         Y2"), 2160,
             240);
    QPushButton* line = frameButton(lines, "Command17", "LINE", 480);
    QLineEdit* x1 = frameField(lines, "Text20", "30", 2040, 480);
    QLineEdit* y1 = frameField(lines, "Text21", "10", 2760, 480);
    dash(lines, "Line3", 3480, 3720, 480);
    QLineEdit* x2 = frameField(lines, "Text22", "300", 3960, 480);
    QLineEdit* y2 = frameField(lines, "Text23", "200", 4680, 480);
    QPushButton* lineTo = frameButton(lines, "Command18", "LINE TO", 960);
    dash(lines, "Line4", 3480, 3720, 960);
    QLineEdit* toX = frameField(lines, "Text24", "50", 3960, 960);
    QLineEdit* toY = frameField(lines, "Text25", "40", 4680, 960);

    // Circles, ellipses and the arc; each pair of buttons shares one row of fields.
    QGroupBox* curves = subFrame(this, "Frame3", 1920, 3495);
    // The two buttons span 360 to 1215 and the single row of fields stands between them at 720,
    // under its heading. The ellipse group repeats the arrangement 1200 twips lower.
    QPushButton* circle = frameButton(curves, "Command19", "CIRCLE", 360);
    QPushButton* circleFill = frameButton(curves, "Command20", "CIRCLE FILL", 840);
    addLabel(curves, "Label37", QStringLiteral("X           Y          R"), 2160, 480);
    QLineEdit* cx = frameField(curves, "Text26", "150", 2040, 720);
    QLineEdit* cy = frameField(curves, "Text27", "100", 2760, 720);
    QLineEdit* cr = frameField(curves, "Text28", "80", 3600, 720);
    QPushButton* ellipse = frameButton(curves, "Command21", "ELLIPSE", 1560);
    QPushButton* ellipseFill = frameButton(curves, "Command22", "ELLIPSE FILL", 2040);
    addLabel(curves, "Label36", QStringLiteral("X           Y           R1        R2"), 2160, 1560);
    QLineEdit* ex = frameField(curves, "Text29", "100", 2040, 1800);
    QLineEdit* ey = frameField(curves, "Text30", "80", 2760, 1800);
    QLineEdit* er1 = frameField(curves, "Text31", "70", 3600, 1800);
    QLineEdit* er2 = frameField(curves, "Text32", "30", 4320, 1800);
    addLabel(curves, "Label48", QStringLiteral("X          Y          R         Start     End"),
             2160, 2400);
    QPushButton* arc = frameButton(curves, "Command34", "ARC", 2640);
    QLineEdit* ax = frameField(curves, "Text61", "200", 2040, 2640);
    QLineEdit* ay = frameField(curves, "Text62", "50", 2760, 2640);
    QLineEdit* ar = frameField(curves, "Text63", "30", 3480, 2640);
    QLineEdit* aStart = frameField(curves, "Text64", "10", 4200, 2640);
    QLineEdit* aEnd = frameField(curves, "Text65", "200", 4920, 2640);

    // Boxes: three buttons on one set of corners; only BOX FILL reads LOGIC.
    QGroupBox* boxes = subFrame(this, "Frame4", 5640, 2055);
    addLabel(boxes, "Label41", QStringLiteral("X1         Y1            X2         Y2     LOGIC"),
             2160, 240);
    QPushButton* box = frameButton(boxes, "Command25", "BOX", 480);
    QLineEdit* bx1 = frameField(boxes, "Text39", "90", 2040, 480);
    QLineEdit* by1 = frameField(boxes, "Text40", "40", 2760, 480);
    dash(boxes, "Line5", 3360, 3600, 480);
    QLineEdit* bx2 = frameField(boxes, "Text41", "290", 3720, 480);
    QLineEdit* by2 = frameField(boxes, "Text42", "180", 4440, 480);
    QPushButton* boxFill = frameButton(boxes, "Command26", "BOX FILL", 960);
    QLineEdit* logic = frameField(boxes, "Text45", "0", 5160, 960);
    QPushButton* boxClear = frameButton(boxes, "Command49", "BOX CLEAR", 1440);

    // The right column: attributes, then the one-point commands.
    QPushButton* lineStyle = columnButton(this, "Command16", "Line sytle", 480);
    // A field starts 120 twips below the top of its button, which puts it near the middle of the
    // taller button. Line bold is the exception, at 240 below, to make room for the labels over
    // its fields.
    QLineEdit* dotSpace = columnField(this, "Text19", "0", 8040, 600);
    addLabel(this, "Label33", QStringLiteral("dot space (0=no space)"), 8640, 600);
    QPushButton* color = columnButton(this, "Command14", "Color", 1200);
    QLineEdit* colorValue = columnField(this, "Text16", "1", 8040, 1320);
    addLabel(this, "Label34", QStringLiteral("0 or 1"), 8640, 1320);
    QPushButton* lineBold = columnButton(this, "Command15", "Linebold", 2040);
    addLabel(this, "Label31", QStringLiteral("Style"), 8040, 2040);
    addLabel(this, "Label32", QStringLiteral("(0=Box, 1=Circle)"), 8880, 2040);
    QLineEdit* boldStyle = columnField(this, "Text17", "1", 8040, 2280);
    QLineEdit* boldShape = columnField(this, "Text18", "0", 8640, 2280);
    QPushButton* locate = columnButton(this, "Command23", "Locate", 3000);
    QLineEdit* locX = columnField(this, "Text35", "80", 8040, 3120);
    QLineEdit* locY = columnField(this, "Text36", "80", 8640, 3120);
    // Stands between the fields of Locate and those of PSET; the rows above and below keep the
    // same two columns, 8040 and 8640.
    addLabel(this, "Label39", QStringLiteral("X         Y"), 8160, 3720);
    QPushButton* pset = columnButton(this, "Command27", "PSET", 3840);
    QLineEdit* psX = columnField(this, "Text37", "50", 8040, 3960);
    QLineEdit* psY = columnField(this, "Text38", "60", 8640, 3960);
    QPushButton* paint = columnButton(this, "Command35", "PAINT", 4680);
    QLineEdit* paX = columnField(this, "Text66", "150", 8040, 4800);
    QLineEdit* paY = columnField(this, "Text67", "100", 8640, 4800);

    // Names and captions pair up by index, and the loop runs to the size of demoButtons_, so both
    // arrays need an entry for each of its elements or the loop reads past their end.
    const char* const demoNames[] = {"Command42", "Command43", "Command44", "Command45"};
    const char* const demoCaptions[] = {"Line Graphic Demo", "Box Graphic Demo",
                                        "Circle Graphic Demo", "Ellipse Graphic Demo"};
    // Steps of 480 leave 105 twips between buttons 375 high: the tops are 5400, 5880, 6360 and
    // 6840.
    for (size_t i = 0; i < demoButtons_.size(); ++i)
        demoButtons_[i] =
            addButton(this, demoNames[i], QString::fromLatin1(demoCaptions[i]), kColumnLeft,
                      5400 + 480 * static_cast<int>(i), kDemoButtonWidth, kDemoButtonHeight);

    // The field order given here is the order passed on to bindCommand and sendFromFields. The
    // click handler keeps its own copy of the list, holding pointers rather than text, so edits
    // made after construction are there to be read at the click.
    const auto on = [this](QPushButton* button, CommandId id,
                           std::initializer_list<QLineEdit*> fields) {
        // The list is copied: initializer_list storage does not outlive this call.
        const std::vector<QLineEdit*> list(fields);
        bindCommand(button, id, list);
        connect(button, &QPushButton::clicked, this,
                [this, id, list] { sendFromFields(id, list); });
    };
    on(color, CommandId::Color, {colorValue});
    on(lineBold, CommandId::LineBold, {boldStyle, boldShape});
    on(lineStyle, CommandId::LineStyle, {dotSpace});
    on(line, CommandId::Line, {x1, y1, x2, y2});
    on(lineTo, CommandId::LineTo, {toX, toY});
    // Both circle commands take the same three fields, so one edit serves either button. The
    // ellipse pair and the box commands share theirs in the same way.
    on(circle, CommandId::Circle, {cx, cy, cr});
    on(circleFill, CommandId::CircleFill, {cx, cy, cr});
    on(ellipse, CommandId::Ellipse, {ex, ey, er1, er2});
    on(ellipseFill, CommandId::EllipseFill, {ex, ey, er1, er2});
    on(arc, CommandId::Arc, {ax, ay, ar, aStart, aEnd});
    on(box, CommandId::Box, {bx1, by1, bx2, by2});
    // The four corner fields come first, as for BOX and BOX CLEAR, and LOGIC follows as a fifth
    // value.
    on(boxFill, CommandId::BoxFill, {bx1, by1, bx2, by2, logic});
    on(boxClear, CommandId::BoxClear, {bx1, by1, bx2, by2});
    on(locate, CommandId::GLocate, {locX, locY});
    on(pset, CommandId::PSet, {psX, psY});
    on(paint, CommandId::Paint, {paX, paY});
}

} // namespace velno
