// The pages' designed layout at 96 DPI (15 twips to the pixel), and that no control of the four
// pages is clipped by its container, hides its caption or lies over a neighbour.
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

// Builds the complete panel for each test function and data row, shows it, and then measures the
// live widgets, which it finds by object name. Two table-driven tests compare exact rectangles and
// positions, two check the rate options and the demonstration buttons, and the last walks each
// page and its group boxes to look for clipped or overlapping controls. The tests share only the
// panel pointer, which init() fills and cleanup() empties. A failed check in init() makes Qt Test
// skip the test function, so the bodies use the pointer without testing it.
class PageLayoutTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt before every data row and destroyed after it, so no row measures widgets that an
    // earlier one has changed.
    std::unique_ptr<PagesPanel> p;

    // The controls of a page (frames and drawn lines are not controls).
    static QList<QWidget*> controls(QWidget* parent) {
        // Direct children only: geometry() is relative to the parent, so just siblings can be
        // compared with one another. A group box is left out here and visited as a container of
        // its own by the caller. Radio buttons come in as QAbstractButton.
        QList<QWidget*> out;
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
                out << w;
        }
        return out;
    }

private slots:
    void init() {
        // A device path that is not meant to open: the fixture ignores the result of opening the
        // port, and the layout needs no module.
        p = std::make_unique<PagesPanel>(QStringLiteral("/dev/velno-missing"));
        // Geometry is read only once the window is really on screen, when sizes and layouts have
        // been applied.
        QVERIFY(p->exposed);
        // The expected rectangles are whole pixels at 1440 / 96 = 15 twips each. At another
        // resolution every row would fail, so the run stops here with the real reason.
        QCOMPARE(p->window.logicalDpiX(), 96);
    }
    void cleanup() { p.reset(); }

    void designedGeometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        // The name is both the row's tag and the key for the look-up.
        const auto row = [](const char* name, const char* parent, QRect rect) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << rect;
        };
        // Graphic page: the three frames and a sample of each container's rows.
        row("Frame2", "fraGraphic", QRect(16, 24, 393, 105));
        // Rectangles are relative to the named parent. Frame2 stands at (16, 24), so this button
        // lies at (32, 56) on the page; its width of 105 pixels is 1575 twips.
        row(ui::lineButton, "Frame2", QRect(16, 32, 105, 25));
        row("Text20", "Frame2", QRect(136, 32, 33, 18));
        row("Line3", "Frame2", QRect(232, 40, 16, 2));
        row("Text23", "Frame2", QRect(312, 32, 33, 18));
        row("Command18", "Frame2", QRect(16, 64, 105, 25));
        // Frame2 spans y 24 to 128 inclusive, so it shares one pixel row with this frame. The
        // overlap test compares controls, not frames, and accepts that.
        row("Frame3", "fraGraphic", QRect(16, 128, 393, 233));
        row("Command20", "Frame3", QRect(16, 56, 105, 25));
        row("Text28", "Frame3", QRect(240, 48, 33, 18));
        row("Text32", "Frame3", QRect(288, 120, 33, 18));
        row("Text65", "Frame3", QRect(328, 176, 33, 18));
        row("Frame4", "fraGraphic", QRect(16, 376, 393, 137));
        row("Text41", "Frame4", QRect(248, 32, 33, 18));
        row("Text45", "Frame4", QRect(344, 64, 33, 18));
        row("Command49", "Frame4", QRect(16, 96, 105, 25));
        row("Command16", "fraGraphic", QRect(440, 32, 73, 33));
        row("Text19", "fraGraphic", QRect(536, 40, 25, 18));
        row("Text18", "fraGraphic", QRect(576, 152, 25, 18));
        row("Command27", "fraGraphic", QRect(440, 256, 73, 33));
        // PAINT's Y takes two bytes: its box is widened to hold 32767.
        row("Text67", "fraGraphic", QRect(576, 320, 31, 18));
        row("Command42", "fraGraphic", QRect(440, 360, 201, 25));
        row("Command45", "fraGraphic", QRect(440, 456, 201, 25));
        // System page: the rate frame, the query and its value.
        row("Frame5", "fraSystem", QRect(32, 280, 241, 177));
        row(ui::freeBufferLabel, "fraSystem", QRect(504, 288, 81, 25));
        // Text page: the sizes the design gives.
        row(ui::idLabel, "fraFont", QRect(568, 144, 49, 25));
        row("Text6", "fraFont", QRect(16, 228, 441, 65));
    }
    void designedGeometry() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QWidget* widget = p->find(name);
        QVERIFY(widget);
        // The parent comes first because the rectangle means nothing without it: the same numbers
        // in another frame would be another place.
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), rect);
    }

    void designedPositions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("pos");
        // Labels take the size of their text; their places are designed.
        QTest::newRow("Label35") << QStringLiteral("Label35") << QPoint(144, 16);
        QTest::newRow("Label48") << QStringLiteral("Label48") << QPoint(144, 160);
        QTest::newRow("Label39") << QStringLiteral("Label39") << QPoint(544, 248);
        QTest::newRow("Label32") << QStringLiteral("Label32") << QPoint(592, 136);
        // The tag only labels the row; the look-up uses the literal object name beside it.
        QTest::newRow(ui::readBufferFreeButton) << QStringLiteral("Command48") << QPoint(312, 280);
    }
    void designedPositions() {
        QFETCH(QString, name);
        QFETCH(QPoint, pos);
        QCOMPARE(p->find(name)->pos(), pos);
    }

    void rateOptionsInTwoColumns() {
        auto* frame = p->find<QGroupBox>(QStringLiteral("Frame5"));
        QCOMPARE(frame->title(), QStringLiteral("RS232 BaudRate (COM1)"));
        const QStringList captions = {"2400",  "4800",  "9600",  "19200",  "28800",
                                      "38400", "57600", "76800", "115200", "230400"};
        // Options 0 to 4 form the first column and 5 to 9 the second. Each must share the x of its
        // column's top option and lie below the one before it. For i = 7 that means the x of
        // optBaud5 and a y below optBaud6; i = 5 starts a column, so it must be level with
        // optBaud0.
        for (int i = 0; i < 10; ++i) {
            auto* option = p->find<QRadioButton>(QStringLiteral("optBaud%1").arg(i));
            QVERIFY(option);
            QCOMPARE(option->parentWidget(), frame);
            QCOMPARE(option->text(), captions[i]);
            const auto* first = p->find(QStringLiteral("optBaud%1").arg(i < 5 ? 0 : 5));
            QCOMPARE(option->x(), first->x());
            if (i % 5)
                QVERIFY(option->y() > p->find(QStringLiteral("optBaud%1").arg(i - 1))->y());
            else
                QCOMPARE(option->y(), p->find(QStringLiteral("optBaud0"))->y());
        }
        // right() is x + width - 1, the last pixel column of optBaud0, so the second column has to
        // begin beyond it.
        QVERIFY(p->find(QStringLiteral("optBaud5"))->x() >
                p->find(QStringLiteral("optBaud0"))->geometry().right());
    }

    void demonstrationButtonsAreThereButLeftUnconnected() {
        // The buttons, names and captions are matched by index, so the three lists must stay in
        // the same order: the text page's three, then the graphic page's four.
        const std::array<QAbstractButton*, 7> buttons = {
            p->text->demoButtons()[0],    p->text->demoButtons()[1],
            p->text->demoButtons()[2],    p->graphic->demoButtons()[0],
            p->graphic->demoButtons()[1], p->graphic->demoButtons()[2],
            p->graphic->demoButtons()[3]};
        const QStringList names = {"Command50", "Command40", "Command41", "Command42",
                                   "Command43", "Command44", "Command45"};
        const QStringList captions = {
            "Text Demo 1",      "Text Demo 2",         "Text Demo 3",         "Line Graphic Demo",
            "Box Graphic Demo", "Circle Graphic Demo", "Ellipse Graphic Demo"};
        for (size_t i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->objectName(), names[int(i)]);
            QCOMPARE(buttons[i]->text(), captions[int(i)]);
            QVERIFY(buttons[i]->isEnabled());
        }
    }

    void controlsFitAndDoNotOverlap_data() {
        QTest::addColumn<QString>("page");
        for (const char* page : {"fraFont", "fraSystem", "fraGraphic", "fraData"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    void controlsFitAndDoNotOverlap() {
        QFETCH(QString, page);
        QWidget* root = p->find(page);
        QList<QWidget*> containers{root};
        // findChildren() is recursive by default, so a box nested in another box is examined too.
        for (QGroupBox* box : root->findChildren<QGroupBox*>())
            containers << box;
        for (QWidget* container : containers) {
            const QList<QWidget*> list = controls(container);
            // An empty list would let every check below pass without testing anything. It also
            // means that each group box must hold at least one control.
            QVERIFY(!list.isEmpty());
            for (QWidget* w : list) {
                // Both rectangles are in the container's coordinates. Touching the edge is
                // allowed: a control at x = 440 and 201 wide needs a container at least 641 wide.
                QVERIFY2(container->rect().contains(w->geometry()),
                         qPrintable(w->objectName() + QStringLiteral(" leaves ") +
                                    container->objectName()));
                // Push buttons must be caught before the general button branch, which would hold
                // them to sizeHint(). The 8 pixels leave 4 at either side of a centred caption; an
                // "&" in the text counts towards the width.
                if (auto* b = qobject_cast<QPushButton*>(w)) {
                    // The caption and a little room at either side (the style's own minimum
                    // width does not matter).
                    QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(),
                             qPrintable(b->objectName() + QStringLiteral(" clips its caption")));
                } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)) {
                    // For radio buttons and labels the size hint covers the text and any
                    // indicator. Only the width is checked, and edit fields are not checked at all
                    // since they have no caption.
                    QVERIFY2(w->sizeHint().width() <= w->width(),
                             qPrintable(w->objectName() + QStringLiteral(" clips its caption")));
                }
                // Rectangles intersect only if they share a pixel: a control at x = 16 and 105
                // wide ends at 120, so its neighbour may start at 121. Hidden controls count as
                // well.
                for (QWidget* other : list)
                    if (other != w)
                        QVERIFY2(!w->geometry().intersects(other->geometry()),
                                 qPrintable(w->objectName() + QStringLiteral(" overlaps ") +
                                            other->objectName()));
            }
        }
    }
};

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
