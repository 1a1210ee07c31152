// The screen designer as the operator works it: drawing with the mouse at a zoom, the arrow
// keys, undo and redo, the property fields, the object list, the layers, the cost, and the
// screen sent through the line to a virtual module in this process.
#include "app/command_line.h"
#include "app/designer/designer_canvas.h"
#include "app/designer/designer_document.h"
#include "app/designer/object_properties.h"
#include "app/designer/screen_designer.h"
#include "app/main_window.h"
#include "app/panel_builder.h"
#include "designer/screen_file.h"
#include "lcd/screen_image.h"
#include "serial/line_owner.h"
#include "serial/serial_link.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"
#include "sim/qt_glyph_source.h"
#include "testing/bmp_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using velno::DesignerCanvas;
using velno::ScreenDesigner;

namespace {

// The tests compare this text instead of the objects themselves, so one string checks the
// geometry, the layers, the names and the order of the lines at once.
std::string fileOf(ScreenDesigner& designer) {
    return velno::designer::writeScreen(designer.document().screen());
}

// The screen's own text, read as the designer reads a file.
void load(ScreenDesigner& designer, const QString& dir, const char* text) {
    // Each load writes the same name in the given folder. A later load in the same test replaces
    // the earlier file, and the document's path stays dir/screen.velno.
    const QString path = dir + QStringLiteral("/screen.velno");
    QFile file(path);
    // A failed QVERIFY leaves this helper but not the test that called it, so the caller goes on
    // with whatever the designer held before.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // Closing writes out what QFile still buffers; without it the designer could open a file that
    // is empty or cut short.
    file.close();
    QVERIFY(designer.openFile(path));
}

// The centre of module pixel (x, y) on the canvas.
QPoint at(const DesignerCanvas& canvas, int x, int y) {
    // The half zoom puts the point inside the enlarged pixel, away from its edge. At zoom 2,
    // module pixel (10, 20) covers canvas 20 to 21 by 40 to 41 and gives (21, 41); at zoom 1 the
    // half is 0 and the numbers pass through unchanged.
    return {x * canvas.zoom() + canvas.zoom() / 2, y * canvas.zoom() + canvas.zoom() / 2};
}

// A drag with a tool from module pixel `from` to `to`, through a point half way.
void drag(ScreenDesigner& designer, const char* tool, QPoint from, QPoint to) {
    // The tool is chosen before the press, since the press is what starts the drawing. The
    // positions use the zoom at the time of the call, so a test that wants another zoom sets it
    // before it drags.
    designer.action(QString::fromLatin1(tool))->trigger();
    DesignerCanvas& canvas = designer.canvas();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, at(canvas, from.x(), from.y()));
    // The stop half way makes the canvas handle a move that is not the last one. For (10, 20) to
    // (100, 50) it is (55, 35); the finished object must still take its size from the release
    // point.
    const QPoint half = (from + to) / 2;
    QTest::mouseMove(&canvas, at(canvas, half.x(), half.y()));
    QTest::mouseMove(&canvas, at(canvas, to.x(), to.y()));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(canvas, to.x(), to.y()));
}

} // namespace

// Every test builds its own designer and so starts with an empty undo stack, while the temporary
// folder is shared by the tests that do not make their own. Where no sending is tested, the
// designer gets null for both the link and the line and has to work without them.
class ScreenDesignerTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void aDragWithTheBoxToolAtTwiceTheSizeWritesThatBox() {
        ScreenDesigner designer(nullptr, nullptr);
        designer.resize(900, 800);
        designer.show();
        DesignerCanvas& canvas = designer.canvas();
        // The zoom is set before the drag. The expected text then holds module pixels, not canvas
        // pixels, which shows that the canvas divides the mouse position by the zoom again.
        canvas.setZoom(2);
        drag(designer, "toolBox", {10, 20}, {100, 50});
        QCOMPARE(fileOf(designer), std::string("BOX 10 20 100 50  # Box 1\n"));
        // What the canvas shows is what the module's model drew: the corners are dark.
        const QImage& picture = canvas.picture();
        // The picture is read in module pixels whatever the zoom. (10, 20) is a corner of the
        // outline and (11, 21) lies just inside it, so the two differ when the box is drawn and
        // not filled.
        QVERIFY(picture.pixelColor(10, 20) != picture.pixelColor(11, 21));
        QCOMPARE(picture.pixelColor(100, 50), picture.pixelColor(10, 20));

        // Centre to radius with the circle tool, drawn from right to left.
        drag(designer, "toolCircle", {200, 100}, {170, 140});
        QCOMPARE(fileOf(designer),
                 std::string("BOX 10 20 100 50  # Box 1\nCIRCLE 200 100 50  # Circle 1\n"));
    }

    void theArrowKeysMoveTheSelectionByOneAndShiftByTen() {
        ScreenDesigner designer(nullptr, nullptr);
        // The entries count from 0 and the kept wait line is one of them: the box is 0, the wait
        // is 1, and LOCATE with its PRINT is the text at 2.
        load(designer, dir.path(), "BOX 10 20 100 50\nwait 1s\nLOCATE 2 2\nPRINT \"Hi\"\n");
        designer.show();
        DesignerCanvas& canvas = designer.canvas();
        canvas.setFocus();
        designer.document().setSelection({0});
        struct Step {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* file;
        };
        // Each row starts from the result of the row before, so the order matters. The fourth
        // would take X1 from 1 to -9; the whole move is refused, where a clamp to 0 would have
        // given BOX 0 30 90 60.
        const Step steps[] = {
            {Qt::Key_Right, {}, "BOX 11 20 101 50\n"},
            {Qt::Key_Down, Qt::ShiftModifier, "BOX 11 30 101 60\n"},
            {Qt::Key_Left, Qt::ShiftModifier, "BOX 1 30 91 60\n"},
            {Qt::Key_Left, Qt::ShiftModifier, "BOX 1 30 91 60\n"}, // not below 0: no move
            {Qt::Key_Up, {}, "BOX 1 29 91 59\n"},
        };
        const std::string rest = "wait 1s\nLOCATE 2 2\nPRINT \"Hi\"\n";
        // The other lines are compared after every key as well, so a move that touched an
        // unselected object would show here.
        for (const Step& step : steps) {
            QTest::keyClick(&canvas, step.key, step.modifiers);
            QCOMPARE(fileOf(designer), step.file + rest);
        }
        // Five keys were pressed and four of them moved the box. The count also shows that moves
        // following each other are not merged into one undo step.
        QCOMPARE(designer.document().undoStack().count(), 4); // the refused move is no edit
        // Text moves by whole cells of its font (8 x 16 where the module's font is unknown).
        designer.document().setSelection({2});
        // One pixel to the right is less than the 8 of a cell, and the ten pixels down of the next
        // key are less than its 16, yet each moves the text by one whole cell: LOCATE 2 2 becomes
        // LOCATE 3 3.
        QTest::keyClick(&canvas, Qt::Key_Right);
        QTest::keyClick(&canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(fileOf(designer),
                 std::string("BOX 1 29 91 59\nwait 1s\nLOCATE 3 3\nPRINT \"Hi\"\n"));
    }

    void editsUndoneAndRedoneReturnTheFileToEachEarlierState() {
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, dir.path(), "# kept\nBOX 10 10 20 20  # Frame\nwait 5ms\n");
        designer.show();
        velno::DesignerDocument& document = designer.document();
        auto& undo = document.undoStack();
        const auto properties = designer.findChild<velno::ObjectProperties*>();
        QVERIFY(properties);

        // The steps run in order and lean on each other: a step that sets no selection works on
        // what the step before left selected.
        struct Edit {
            const char* name; // as the Edit menu's Undo names it
            std::function<void()> make;
        };
        // The box goes from 10 10 20 20 to 20 10 30 20 by the move, and Y2 then becomes 99. The
        // duplicate lies 8 pixels further right and down, which gives the 28 18 38 107 of the
        // final text.
        const std::vector<Edit> edits = {
            {"Add Circle",
             [&] {
                 drag(designer, "toolCircle", {50, 50}, {53, 54});
             }},
            {"Move",
             [&] {
                 // The comment line is entry 0, so the box is entry 1. The circle just added went
                 // to the end and did not shift it.
                 document.setSelection({1});
                 QTest::keyClick(&designer.canvas(), Qt::Key_Right, Qt::ShiftModifier);
             }},
            {"Edit Box",
             [&] {
                 QLineEdit* y2 = properties->field(QStringLiteral("Y2"));
                 QVERIFY(y2);
                 // setText alone does not emit editingFinished, so the test emits it by hand, as
                 // leaving the field or pressing Enter would.
                 y2->setText(QStringLiteral("99"));
                 emit y2->editingFinished();
             }},
            {"Edit Box",
             [&] {
                 QLineEdit* layer = properties->field(QStringLiteral("Layer"));
                 layer->setText(QStringLiteral("3"));
                 emit layer->editingFinished();
             }},
            {"Duplicate", [&] { designer.action(QStringLiteral("designerDuplicate"))->trigger(); }},
            {"Lower", [&] { designer.action(QStringLiteral("designerLower"))->trigger(); }},
            {"Change Overlay", [&] { document.setSetting(velno::CommandId::Overlay, {2}); }},
            {"Delete",
             [&] {
                 // The original box was entry 1 until the overlay command took its place at the
                 // top of the screen. It is entry 2 now, and the copy named Box 2 is what remains.
                 document.setSelection({2});
                 designer.action(QStringLiteral("designerDelete"))->trigger();
             }},
        };
        // states[0] is the file as loaded and states[i] the file after i edits, so eight edits
        // leave nine states.
        std::vector<std::string> states = {fileOf(designer)};
        for (const Edit& edit : edits) {
            edit.make();
            QCOMPARE(undo.undoText(), QString::fromLatin1(edit.name));
            // An edit that changed nothing would make two neighbouring states equal, and the undo
            // and redo checks below could then pass without doing any work.
            QVERIFY2(fileOf(designer) != states.back(), edit.name);
            states.push_back(fileOf(designer));
        }
        // The copy kept layer 3 and stands before the circle on layer 2, so the writer needs a
        // Graphic Layer line ahead of each of them.
        QCOMPARE(
            QString::fromStdString(states.back()),
            QStringLiteral("OM 2\n# kept\nwait 5ms\nGraphic Layer 3\nBOX 28 18 38 107  # Box 2\n"
                           "Graphic Layer 2\nCIRCLE 50 50 5  # Circle 1\n"));
        QAction* undoAction = designer.action(QStringLiteral("designerUndo"));
        QCOMPARE(undoAction->text(), QStringLiteral("&Undo Delete"));
        // The index is tested before it is lowered, so the body sees 7 down to 0 with nine states.
        // The form suits an unsigned index, for which i >= 0 would hold for ever.
        for (size_t i = states.size() - 1; i-- > 0;) {
            undoAction->trigger();
            QCOMPARE(QString::fromStdString(fileOf(designer)), QString::fromStdString(states[i]));
        }
        // Eight undos emptied the stack: loading the file is not itself an edit that can be
        // undone.
        QVERIFY(!undo.canUndo());
        QAction* redoAction = designer.action(QStringLiteral("designerRedo"));
        // Redo starts at states[1], because the last undo left the document at states[0].
        for (size_t i = 1; i < states.size(); ++i) {
            redoAction->trigger();
            QCOMPARE(QString::fromStdString(fileOf(designer)), QString::fromStdString(states[i]));
        }
    }

    void aValueOutOfItsRangeIsNamedAndNotTaken() {
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, dir.path(), "BOX FILL 1 2 3 4 0\n");
        designer.show();
        designer.document().setSelection({0});
        auto* properties = designer.findChild<velno::ObjectProperties*>();
        // Each valid value is the very end of its field's range, such as 32767 for X1 or 1 and 3
        // for Layer, so the cases also show that both ends are allowed.
        const struct {
            const char* field;
            const char* typed;
            const char* problem;
            const char* valid;
        } cases[] = {
            {"X1", "32768", "X1: enter a whole number from 0 to 32767", "32767"},
            {"Logic", "256", "Logic: enter a whole number from 0 to 255", "255"},
            {"Layer", "4", "Layer: enter a whole number from 1 to 3", "3"},
            {"Layer", "0", "Layer: enter a whole number from 1 to 3", "1"},
            {"Y1", "two", "Y1: enter a whole number from 0 to 32767", "0"},
        };
        for (const auto& c : cases) {
            QLineEdit* edit = properties->field(QString::fromLatin1(c.field));
            QVERIFY2(edit, c.field);
            edit->setText(QString::fromLatin1(c.typed));
            emit edit->editingFinished();
            // A refused value is told in the panel's problem text, and neither the file nor the
            // undo stack changes.
            QCOMPARE(properties->problem(), QString::fromLatin1(c.problem));
            QCOMPARE(fileOf(designer), std::string("BOX FILL 1 2 3 4 0\n"));
            QVERIFY(!designer.document().undoStack().canUndo());
            properties->field(QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.valid));
            emit properties->field(QString::fromLatin1(c.field))->editingFinished();
            // A good value has to clear the message the bad one left.
            QCOMPARE(properties->problem(), QString());
            QVERIFY(fileOf(designer) != "BOX FILL 1 2 3 4 0\n");
            // Taking the good value back restores the loaded text and empties the stack, which the
            // next case needs for its own file and canUndo checks.
            designer.document().undoStack().undo();
        }
        // A value read from a file outside its range is named when the object is selected.
        load(designer, dir.path(), "Graphic Layer 7\nBOX 1 1 2 2\n");
        // Reading a file accepts layer 7 and only the panel objects to it. The Graphic Layer line
        // is no entry of its own, so the box is entry 0.
        designer.document().setSelection({0});
        QCOMPARE(properties->problem(), QStringLiteral("Out of range: Layer"));
    }

    void theObjectListNamesEveryLineAndSelectsObjects() {
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, dir.path(),
             "BOX 10 10 100 50  # Frame\nwait 250ms\nGraphic Layer 3\nCIRCLE 1 2 3\n");
        auto* list = designer.findChild<QListWidget*>(QStringLiteral("designerObjects"));
        QVERIFY(list);
        QVERIFY(!list->accessibleName().isEmpty());
        // Four lines of text give three entries: Graphic Layer 3 becomes a property of the circle
        // after it, while the box before it shows layer 2, the default.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("BOX 10 10 100 50 \u00b7 layer 2 \u00b7 Frame"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("wait 250ms"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("CIRCLE 1 2 3 \u00b7 layer 3"));
        QVERIFY(!(list->item(1)->flags() & Qt::ItemIsSelectable)); // kept lines are listed only
        list->item(2)->setSelected(true);
        QCOMPARE(designer.document().selection(), std::vector<size_t>{2});
        // Item 2 stays selected when item 0 joins it, and the document holds the indices in
        // ascending order, not in the order of the clicks.
        list->item(0)->setSelected(true);
        QCOMPARE(designer.document().selection(), (std::vector<size_t>{0, 2}));
        // The other direction: a selection made in the document must reach the list and deselect
        // what is no longer part of it.
        designer.document().setSelection({0});
        QVERIFY(list->item(0)->isSelected() && !list->item(2)->isSelected());
    }

    void everyToolHasAShortcutAndANameForAScreenReader() {
        ScreenDesigner designer(nullptr, nullptr);
        auto* bar = designer.findChild<QToolBar*>(QStringLiteral("designerTools"));
        QVERIFY(bar);
        QSet<QString> keys;
        int tools = 0;
        // Every action of the bar is counted, so a separator, which has no shortcut, would fail
        // here too.
        for (QAction* action : bar->actions()) {
            ++tools;
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            // The set drops repeated keys. Two tools with the same shortcut would leave 11 keys
            // for 12 tools and fail the comparison after the loop.
            keys.insert(action->shortcut().toString());
            // The accessible name belongs to the button that the tool bar makes for the action, so
            // it is the button that is asked.
            QWidget* button = bar->widgetForAction(action);
            QVERIFY(button);
            QCOMPARE(button->accessibleName(), action->text());
        }
        QCOMPARE(tools, 12); // select and the eleven kinds of object
        QCOMPARE(keys.size(), tools);
    }

    void layersHideInTheViewAndTheZoomStaysWithinOneToEight() {
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, dir.path(), "BOX 0 0 9 9\nGraphic Layer 3\nBOX 20 0 29 9\n");
        DesignerCanvas& canvas = designer.canvas();
        // Both boxes have a corner at these points and start out in the same colour, which then
        // serves to tell a drawn pixel from a hidden one.
        const QColor ink = canvas.picture().pixelColor(0, 0);
        QCOMPARE(canvas.picture().pixelColor(20, 0), ink);
        // Hiding layer 2 takes away the first box and leaves the one on layer 3. It concerns the
        // view alone: the file text below still has both.
        designer.action(QStringLiteral("designerLayer2"))->trigger();
        QVERIFY(canvas.picture().pixelColor(0, 0) != ink);
        QCOMPARE(canvas.picture().pixelColor(20, 0), ink);
        QCOMPARE(fileOf(designer), std::string("BOX 0 0 9 9\nGraphic Layer 3\nBOX 20 0 29 9\n"));

        canvas.setZoom(1);
        QAction* in = designer.action(QStringLiteral("designerZoomIn"));
        // Ten triggers from zoom 1 would pass 8 if nothing stopped them.
        for (int i = 0; i < 10; ++i)
            in->trigger();
        QCOMPARE(canvas.zoom(), 8);
        // The widget grows with the zoom: a module screen of 320 x 240 becomes 2560 x 1920 at 8.
        QCOMPARE(canvas.size(), QSize(320 * 8, 240 * 8));
        // A wheel notch is 120 units, so -240 with Ctrl is two notches down and takes the zoom
        // from 8 to 6.
        QWheelEvent down(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, -240), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &down);
        QCOMPARE(canvas.zoom(), 6);
        // The same wheel without Ctrl: if it zoomed, one more notch would give 5.
        QWheelEvent plain(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &plain);
        QCOMPARE(canvas.zoom(), 6); // scrolls, no zoom
    }

    void theCostIsToldInBytesAndTimeAtTheLinesRate() {
        velno::SerialLink link;
        ScreenDesigner designer(&link, nullptr);
        // 11 + 11 + 4 + 9 bytes: 0.018 s at 19200, 0.003 s at 115200
        load(designer, dir.path(), "BOX 1 1 5 5\nBOX 2 2 5 5\nGraphic Layer 3\nCIRCLE 5 5 5\n");
        // A byte takes ten bits on the line with its start and stop bits: 350 bits at 19200 are
        // 0.018 s, shown as 0.02, and at 115200 they are 0.003 s, shown as 0.00.
        QCOMPARE(designer.costText(),
                 QStringLiteral("35 bytes \u00b7 0.02 s at 19200 \u00b7 0.00 s at 115200"));
        load(designer, dir.path(), "download images\nbaud 115200\n");
        // The 4 bytes belong to the baud change. The download adds nothing to the sum and is told
        // as a separate count, so the figure is not taken for the whole cost.
        QCOMPARE(designer.costText(), QStringLiteral("4 bytes \u00b7 0.00 s at 19200 \u00b7 0.00 s "
                                                     "at 115200 \u00b7 1 download(s) not counted"));
    }

    void aFileThatCannotBeReadOrWrittenIsToldAndChangesNothing() {
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, dir.path(), "BOX 1 1 5 5\n");
        // A folder cannot be read as a screen. The document loaded before must survive the
        // attempt, and the status has to name the path that failed.
        QVERIFY(!designer.openFile(dir.path())); // a folder
        QCOMPARE(fileOf(designer), std::string("BOX 1 1 5 5\n"));
        QVERIFY(designer.statusText().contains(dir.path()));
        QString error;
        designer.document().moveSelection(0, 0, QStringLiteral("Move"));
        // The folder "missing" does not exist, and saving does not create it.
        QVERIFY(!designer.document().save(dir.path() + QStringLiteral("/missing/s.velno"), error));
        QVERIFY(!error.isEmpty());
        // A failed save must not adopt the new path; otherwise a later save with an empty path,
        // which means the current file, would go to the wrong place.
        QCOMPARE(designer.document().filePath(), dir.path() + QStringLiteral("/screen.velno"));
    }

    void sendingWithoutAnOpenLineSaysItWasNotSent() {
        velno::SerialLink link; // never opened
        velno::LineOwner line(link);
        ScreenDesigner designer(&link, &line);
        load(designer, dir.path(), "BOX 1 1 5 5\n");
        QSignalSpy ended(&designer, &ScreenDesigner::sendEnded);
        designer.sendToModule();
        // The result arrives through the event loop, so the test waits for the signal. Its first
        // argument tells whether the screen was sent.
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended[0][0].toBool(), false);
        QVERIFY2(designer.statusText().startsWith(QStringLiteral("Not sent: ")),
                 qPrintable(designer.statusText()));
        // With no line at all the signal comes before sendToModule returns, so the count is
        // checked at once without waiting.
        ScreenDesigner lineless(nullptr, nullptr);
        QSignalSpy none(&lineless, &ScreenDesigner::sendEnded);
        lineless.sendToModule();
        QCOMPARE(none.count(), 1);
        QCOMPARE(none[0][0].toBool(), false);
    }

    // The designer's "Send to module" and `velno run` of the saved file on a fresh velno-sim
    // give the same picture, pixel for pixel.
    void aScreenSentMatchesTheSameFileRunByVelnoOnAFreshModule() {
        // The picture and the saved screen share this folder. The script names logo.bmp without a
        // path, so it has to be found beside the screen file and not in the directory the
        // processes run in.
        QTemporaryDir here;
        const velno::Bytes bmp = velno::fixture::makeBmp({.width = 16, .height = 8, .seed = 3});
        QFile logo(here.filePath(QStringLiteral("logo.bmp")));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write(reinterpret_cast<const char*>(bmp.data()), qint64(bmp.size()));
        logo.close();

        velno::sim::QtGlyphSource glyphs;
        velno::sim::ModuleModel model(&glyphs);
        // Model, host, link, line and designer are each built on the one before. They are
        // destroyed in reverse order, so none outlives what it was given.
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        velno::SerialLink link;
        QVERIFY(link.open(host.portName()));
        velno::LineOwner line(link);
        ScreenDesigner designer(&link, &line);
        load(designer, here.path(),
             "# A designed screen\n"
             "BOX 0 0 319 239  # Frame\n"
             "Graphic Layer 3\n"
             "BOX FILL 10 10 150 40 2  # Bar\n"
             "Font 6 1\n"
             "LOCATE 1 3  # Title\n"
             "PRINT \"TARVIMO VELNO\"\n"
             "wait 20ms\n"
             "print-bmp logo.bmp 280 10 0\n"
             "Graphic Layer 2\n"
             "ARC 240 150 60 0 180\n"
             "ELLIPSE FILL 80 180 50 20\n");
        // And one object drawn with the mouse.
        drag(designer, "toolCircle", {240, 150}, {240, 200});
        QString error;
        // Saving comes after the mouse drawing, so that velno run reads the circle as well; an
        // empty path saves to the file that was loaded. Without this step the two pictures would
        // come from different screens.
        QVERIFY2(designer.document().save(QString(), error), qPrintable(error));

        QSignalSpy ended(&designer, &ScreenDesigner::sendEnded);
        designer.sendToModule();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY2(ended[0][0].toBool(), qPrintable(ended[0][1].toString()));
        QCOMPARE(designer.statusText(), QStringLiteral("Sent to the module"));

        QProcess sim;
        const QString shot = here.filePath(QStringLiteral("shot.png"));
        sim.start(QStringLiteral(VELNO_SIM_PATH),
                  {QStringLiteral("--headless"), QStringLiteral("--once"),
                   QStringLiteral("--screenshot"), shot});
        // The simulator prints its port name as the first line of its output. The run needs that
        // name, so the test waits for output before it starts the second process.
        QVERIFY(sim.waitForStarted(5000) && sim.waitForReadyRead(5000));
        const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QProcess run;
        run.start(QStringLiteral(VELNO_PATH),
                  {QStringLiteral("run"), designer.document().filePath(), QStringLiteral("--port"),
                   port});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        // With --once the simulator ends by itself after the run, and the screenshot is loaded
        // once the process is gone.
        QVERIFY(sim.waitForFinished(10000));
        // Comparing two QImages also compares their formats, so both sides are brought to the same
        // grey format before the pixels are judged.
        const QImage byVelno = QImage(shot).convertToFormat(QImage::Format_Grayscale8);
        QVERIFY(!byVelno.isNull());
        // The picture has something of every kind in it.
        QVERIFY(byVelno.pixelColor(0, 0) != byVelno.pixelColor(1, 1));
        // The end of the send does not mean that the model has taken in every byte from the pseudo
        // terminal, so the comparison is repeated until the picture matches or the time runs out.
        QTRY_COMPARE(velno::sim::screenshotImage(model).convertToFormat(QImage::Format_Grayscale8),
                     byVelno);
    }

    void liveSendsEveryEditAtThePaceOfTheLine() {
        velno::sim::ModuleModel model;
        velno::sim::PtyModuleHost host(model, velno::sim::SimOptions{});
        QVERIFY(host.createPty());
        velno::SerialLink link;
        QVERIFY(link.open(host.portName()));
        velno::LineOwner line(link);
        ScreenDesigner designer(&link, &line);
        QSignalSpy ended(&designer, &ScreenDesigner::sendEnded);
        designer.setLive(true);
        // Three edits while the first send runs: the last screen follows it once, whole.
        designer.document().addObject(
            velno::designer::drawnObject(velno::designer::ObjectKind::Box, 1, 1, 9, 9));
        designer.document().addObject(
            velno::designer::drawnObject(velno::designer::ObjectKind::Box, 20, 1, 29, 9));
        designer.document().setSelection({0});
        // The first box goes down by 100, so its corner moves from (1, 1) to (1, 101), which are
        // the pixels looked at below.
        designer.document().moveSelection(0, 100, QStringLiteral("Move"));
        // No event is processed between the edits, so they pile up behind the send in progress.
        // Two ends are expected, not one for each edit.
        QTRY_COMPARE(ended.count(), 2);
        QVERIFY(ended[0][0].toBool() && ended[1][0].toBool());
        QTRY_VERIFY(model.layer(2).pixel(1, 101) && model.layer(2).pixel(20, 1));
        QVERIFY(!model.layer(2).pixel(1, 1)); // cleared before the screen was drawn again
    }

    void flashImagesComeFromTheImageFolderAndTheExportListsThem() {
        QTemporaryDir here;
        QDir(here.path()).mkdir(QStringLiteral("images"));
        // The different seeds give different pictures. The images are numbered from 0 in the order
        // of the folder, so a.bmp is 0 and b.bmp is 1.
        for (const auto& [name, seed] : {std::pair{"a.bmp", 1}, std::pair{"b.bmp", 7}}) {
            const velno::Bytes bmp =
                velno::fixture::makeBmp({.width = 32, .height = 16, .seed = std::uint8_t(seed)});
            QFile file(here.filePath(QStringLiteral("images/") + QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(bmp.data()), qint64(bmp.size()));
        }
        ScreenDesigner designer(nullptr, nullptr);
        load(designer, here.path(),
             "BOX 1 1 5 5\nBMP Print 100 100 1 0  # Logo\nBMP Print 0 200 7 0\n");
        // The picture before a folder is set is kept, to show later that the folder alone changes
        // what is drawn.
        const QImage without = designer.canvas().picture();
        designer.setImageFolder(here.filePath(QStringLiteral("images")));
        // Image 7 is used by the screen but has no file. It is still listed, so a missing image is
        // seen before the export.
        QCOMPARE(designer.flashImagesUsed(),
                 (QStringList{QStringLiteral("1 (b.bmp)"),
                              QStringLiteral("7 (not in the image folder)")}));
        // The module's model draws image 1 from the folder's image ROM; outside it nothing changed.
        const QImage with = designer.canvas().picture();
        QVERIFY(with.copy(100, 100, 32, 16) != without.copy(100, 100, 32, 16));
        QCOMPARE(with.copy(0, 0, 50, 50), without.copy(0, 0, 50, 50));

        // The folder's images listed by number with their pictures; a click puts the image into
        // the selected flash image, whose bounds are then the picture's.
        auto* images = designer.findChild<QListWidget*>(QStringLiteral("designerImages"));
        QVERIFY(images);
        QCOMPARE(images->count(), 2);
        QCOMPARE(images->item(0)->text(), QStringLiteral("0 a.bmp"));
        QCOMPARE(images->item(1)->text(), QStringLiteral("1 b.bmp"));
        QVERIFY(!images->item(1)->icon().isNull());
        designer.document().setSelection({1});
        // An item view receives its mouse events through the viewport, and visualItemRect gives
        // the position in the viewport's own coordinates.
        QTest::mouseClick(images->viewport(), Qt::LeftButton, {},
                          images->visualItemRect(images->item(0)).center());
        QCOMPARE(fileOf(designer), std::string("BOX 1 1 5 5\nBMP Print 100 100 0 0  # Logo\n"
                                               "BMP Print 0 200 7 0\n"));
        // The bounds include their last pixel: 100 + 32 - 1 = 131 and 100 + 16 - 1 = 115.
        QCOMPARE(designer.document().bounds(*designer.document().selectedObject()),
                 (velno::designer::PixelRect{100, 100, 131, 115}));
        // This puts image 1 back, which the export's status below names, and the save that follows
        // is needed because an export with unsaved edits is refused.
        designer.document().undoStack().undo();
        QString saved;
        QVERIFY(designer.document().save(QString(), saved));

        const QString target = here.filePath(QStringLiteral("status_screen.c"));
        QVERIFY(designer.exportTo(target));
        QCOMPARE(designer.statusText(),
                 QStringLiteral("Exported status_screen.c; flash images used: 1 (b.bmp), 7 (not in "
                                "the image folder)"));
        QFile c(target);
        QVERIFY(c.open(QIODevice::ReadOnly));
        const QByteArray text = c.readAll();
        // The C function takes its name from the file, here status_screen.c without its ending.
        QVERIFY(text.contains("velno_status status_screen(velno_dev *dev)"));
        QVERIFY(text.contains("velno_box(dev, 1, 1, 5, 5)"));

        // A name C cannot take, or an edit not yet saved: nothing is written, and the status says
        // so.
        const QString bad = here.filePath(QStringLiteral("2nd-screen.c"));
        // The name starts with a digit and contains a hyphen, neither of which a C identifier
        // allows. The screen is saved at this point, so the name alone is the cause of the
        // refusal.
        QVERIFY(!designer.exportTo(bad));
        QVERIFY(!QFile::exists(bad));
        QVERIFY2(designer.statusText().startsWith(QStringLiteral("Not exported: ")),
                 qPrintable(designer.statusText()));
        designer.document().setSelection({0});
        designer.document().moveSelection(1, 0, QStringLiteral("Move"));
        // The first export left this file behind. It is removed so that the last check can tell a
        // refused export from one that wrote.
        QFile::remove(target);
        QVERIFY(!designer.exportTo(target));
        QVERIFY(!QFile::exists(target));
    }

    void theViewMenuAndTheCommandLineOpenTheDesigner() {
        // The first element stands for the program's own name, as in argv, and the option and its
        // value follow it.
        const velno::CommandLine command =
            velno::readCommandLine({QStringLiteral("velno-panel"), QStringLiteral("--design"),
                                    QStringLiteral("screen.velno")});
        QVERIFY(command.options);
        QCOMPARE(command.options->design, QStringLiteral("screen.velno"));

        velno::SerialLink link;
        velno::LineOwner line(link);
        velno::MainWindow window;
        velno::Panel panel = velno::buildPanel(link, line, window);
        QAction* shown = nullptr;
        for (QAction* action : window.viewMenu()->actions())
            if (action->text() == QStringLiteral("Screen designer"))
                shown = action;
        QVERIFY(shown);
        QCOMPARE(shown->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        window.show();
        // Showing the window must not bring up the designer with it; the menu action does that.
        QVERIFY(!panel.designer->isVisible());
        shown->trigger();
        QVERIFY(panel.designer->isVisible());
        // The canvas found through the panel has to sit inside the widget just shown, not in a
        // designer of its own elsewhere.
        QVERIFY(panel.designer->isAncestorOf(&panel.designer->designer().canvas()));
    }
};

// The macro supplies main with a QApplication, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ScreenDesignerTest)
#include "screen_designer_test.moc"
