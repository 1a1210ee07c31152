/*
 * Drives the whole panel window with synthetic clicks and keys and compares the bytes that reach a
 * fake module with the expected packets. init opens a panel before each test and cleanup closes
 * it, so tests share no state through p or module. A test acts on a widget found by name, then
 * reads sent(), which yields what arrived since the previous call; an empty string is therefore
 * the proof that an action sent nothing. Other tests check window state alone: page switching,
 * layout, the port menu and the messages shown when the port is gone.
 */
#include "app/port_menu.h"
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

using velno::Bytes;
using velno::toHex;

// QObject has to stay the first base, because moc does not accept it in a later place.
class MainWindowTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

private:
    // Presses and releases the mouse on the slider's handle with the value already in place. The
    // handle's rectangle comes from the style, since its position depends on value, range and
    // widget size; a click beside it would land on the groove and could move the value. The value
    // must be set before the option is filled, or the rectangle would belong to the old position.
    void clickSliderAt(int value) {
        auto* slider = p->find<QSlider>("Slider1");
        slider->setValue(value);
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        QTest::mouseClick(slider, Qt::LeftButton, {}, handle.center());
    }

private slots:
    // Qt Test skips the test function when init fails, so the tests may use p and module without
    // checking them.
    void init() { QVERIFY(openPanel()); }
    void cleanup() { closePanel(); }

    void portMenuChecksTheOpenPortAndListsTheVirtualModule() {
        const QString path = module->port();
        velno::PortMenu menu(p->line);
        // Collects the texts of all checked entries, so comparing with a one-item list also
        // catches a second checked entry.
        const auto checked = [&menu] {
            QStringList texts;
            for (QAction* action : menu.actions())
                if (action->isChecked())
                    texts << action->text();
            // Emitting the signal stands in for opening the menu, which would otherwise pop up and
            // wait for input.
            return texts;
        };
        // A pseudo-terminal the machine does not list is still shown, checked, while open.
        emit menu.aboutToShow();
        QCOMPARE(checked(), QStringList{path});
        // As the virtual module's port it comes first, by that name, and only once.
        menu.setVirtualModulePort(path);
        // No aboutToShow comes between the setter and this check, so setVirtualModulePort has to
        // refresh the entries itself.
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Virtual module (%1)").arg(path));
        QCOMPARE(checked(), QStringList{QStringLiteral("Virtual module (%1)").arg(path)});
        // A port that is not open is not checked.
        p->link.close();
        emit menu.aboutToShow();
        QCOMPARE(checked(), QStringList());
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Virtual module (%1)").arg(path));
    }

    void clearScreenWithDefaults() {
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 43 4C 00"));
        // Two presses, two packets: nothing is suppressed.
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 43 4C 00 1B 43 4C 00"));
    }

    // The last byte carries the new state of the box: 01 when ticked, 00 when cleared.
    void backlightTickThenClear() {
        auto* box = p->find<QCheckBox>(ui::backlightCheck);
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 42 4C 01"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 42 4C 00"));
    }

    // The level travels as two bytes, low byte first: 300 is 0x012C and goes out as 2C 01. The
    // rows 255 and 256 sit on either side of the carry into the high byte.
    void contrastSentOnRelease_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("200") << 200 << QStringLiteral("1B 56 45 C8 00");
        QTest::newRow("255") << 255 << QStringLiteral("1B 56 45 FF 00");
        QTest::newRow("256") << 256 << QStringLiteral("1B 56 45 00 01");
        QTest::newRow("300") << 300 << QStringLiteral("1B 56 45 2C 01");
        QTest::newRow("500") << 500 << QStringLiteral("1B 56 45 F4 01");
    }
    void contrastSentOnRelease() {
        QFETCH(int, level);
        QFETCH(QString, bytes);
        clickSliderAt(level);
        QCOMPARE(p->find<QSlider>("Slider1")->value(), level);
        // A single packet is expected, so the setValue call inside clickSliderAt must send
        // nothing; only the mouse release does.
        QCOMPARE(sent(), bytes);
    }

    void contrastKeyboardSendsNothing() {
        auto* slider = p->find<QSlider>("Slider1");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        // One step up from the value the slider opens with: the key did move it, so the empty
        // sent() below is not due to a lost key press.
        QCOMPARE(slider->value(), 301);
        QCOMPARE(sent(), QString());
    }

    // 256 is the first value past one byte and 32768 the first past a signed two-byte number, so
    // both limits are crossed.
    void badPageFieldSendsNothingAndNamesTheField_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("negative") << QStringLiteral("-1");
        QTest::newRow("256") << QStringLiteral("256");
        QTest::newRow("32768") << QStringLiteral("32768");
    }
    void badPageFieldSendsNothingAndNamesTheField() {
        QFETCH(QString, text);
        auto* field = p->find<QLineEdit>("Text3");
        field->setText(text);
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QCOMPARE(sent(), QString());
        QCOMPARE(p->window.statusBar()->currentMessage(),
                 QStringLiteral("Page: enter a whole number from 0 to 255"));
        // The refused text stays as typed, so the operator can correct it.
        QCOMPARE(field->text(), text);
        QVERIFY(field->property("badField").toBool());
        // Mended, the same click sends and the mark goes.
        field->setText(QStringLiteral(" 2.5 "));
        // Surrounding spaces and a fraction are accepted: " 2.5 " goes out as 02. Rounding up to 3
        // would fail here.
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 43 4C 02"));
        QVERIFY(!field->property("badField").toBool());
    }

    void opensOnTheTextPageWithOnePageVisible() {
        QCOMPARE(p->window.windowTitle(), QStringLiteral("VELNO Mostrel"));
        QCOMPARE(p->window.currentPage(), 0);
        const char* names[] = {"fraFont", "fraSystem", "fraGraphic", "fraData", "fraBMP"};
        for (int shown = 0; shown < 5; ++shown) {
            p->window.showPage(shown);
            // isVisible also depends on the parents, so this holds only while the window itself is
            // shown.
            for (int i = 0; i < 5; ++i)
                QCOMPARE(p->find<QWidget>(names[i])->isVisible(), i == shown);
            QCOMPARE(p->find<QWidget>(names[shown])->pos(), QPoint(136, 32));
        }
        // Switching pages sends nothing.
        QCOMPARE(sent(), QString());
    }

    void ctrlTabSwitchesPages() {
        QTest::keyClick(&p->window, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(p->window.currentPage(), 1);
        // Shift with Tab may arrive as Key_Tab or as Key_Backtab depending on the platform, so
        // both forms are tried. The second one steps back from page 0 and wraps round to page 4.
        QTest::keyClick(&p->window, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->window.currentPage(), 0);
        QTest::keyClick(&p->window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(p->window.currentPage(), 4);
        QVERIFY(p->find<QWidget>("fraBMP")->isVisible());
    }

    void layoutAtNinetySixDpi() {
        // Every pixel number below rests on 96 dpi, where a pixel is 1440 / 96 = 15 twips: 13140 /
        // 15 = 876 and 9300 / 15 = 620.
        QCOMPARE(p->window.logicalDpiX(), 96);
        // 13140 × 9300 twips, with the menu bar on top of the designed window.
        QCOMPARE(p->window.size(), QSize(876, 620 + p->window.menuBar()->sizeHint().height()));
        // The client area starts right under the menu bar, and geometry() is relative to the
        // parent, so the menu bar's height does not enter the positions below.
        QCOMPARE(p->find<QWidget>("client")->mapTo(&p->window, QPoint(0, 0)).y(),
                 p->window.menuBar()->sizeHint().height());
        QCOMPARE(p->find<QWidget>("Frame1")->geometry(), QRect(8, 216, 113, 369));
        QCOMPARE(p->find<QWidget>("tabMain")->geometry(), QRect(128, 8, 737, 577));
        QCOMPARE(p->find<QWidget>("fraFont")->size(), QSize(721, 537));
        QCOMPARE(p->find<QWidget>("fraBMP")->size(), QSize(705, 529));
        QCOMPARE(p->find<QWidget>(ui::clearScreenButton)->geometry(), QRect(16, 24, 81, 49));
        QCOMPARE(p->find<QWidget>("Text3")->geometry(), QRect(64, 80, 25, 18));
        QCOMPARE(p->find<QWidget>("Slider1")->geometry(), QRect(16, 184, 81, 25));
        // The check box may grow past its designed 73 pixels to show its whole caption.
        const QRect backlight = p->find<QWidget>(ui::backlightCheck)->geometry();
        QCOMPARE(backlight.topLeft(), QPoint(16, 264));
        QCOMPARE(backlight.height(), 25);
        QVERIFY(backlight.width() >= 73);
        QVERIFY(backlight.width() >= p->find<QWidget>(ui::backlightCheck)->sizeHint().width() ||
                backlight.right() < 113 - 4);
        QCOMPARE(p->find<QWidget>(ui::exitButton)->geometry(), QRect(16, 320, 81, 33));
        QCOMPARE(p->find<QWidget>("Label8")->pos(), QPoint(16, 80));
        QCOMPARE(p->find<QWidget>("Label17")->pos(), QPoint(16, 104));
        QCOMPARE(p->find<QWidget>("Label9")->pos(), QPoint(16, 216));
        QCOMPARE(p->find<QLabel>("Label13")->text(), QStringLiteral("Version 2.2"));
    }

    void exitClosesAndSendsNothing() {
        QTest::mouseClick(p->find<QPushButton>(ui::exitButton), Qt::LeftButton);
        QVERIFY(!p->window.isVisible());
        QCOMPARE(sent(), QString());
    }

    void farEndVanishingIsReportedOnce() {
        // The spy must be connected before the hang-up, or the report could be missed.
        QSignalSpy failures(&p->link, &velno::SerialLink::portFailed);
        module->hangUp();
        QTRY_COMPARE(failures.count(), 1);
        // The first report closes the port: nothing is left to report again.
        QTRY_VERIFY(!p->link.isOpen());
        QTest::mouseClick(p->find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QVERIFY(p->window.statusBar()->currentMessage().contains(QStringLiteral("not open")));
        // Gives a second report that might still be queued the chance to arrive before the count
        // is compared again.
        QCoreApplication::processEvents();
        QCOMPARE(failures.count(), 1);
    }

    void noSuchPortOpensTheWindowAndSendsNothing() {
        // The fixture's panel goes first, leaving the fake module without a panel; the closing
        // sent() then shows that the panel on the missing port did not reach it either. cleanup
        // runs afterwards with p already empty.
        p.reset();
        PagesPanel lonely(QStringLiteral("/dev/velno-missing"));
        QCOMPARE(lonely.window.currentPage(), 0);
        QVERIFY(lonely.find<QWidget>("fraFont")->isVisible());
        QVERIFY(lonely.find<QLabel>("linkStatus")->text().contains(QStringLiteral("no such port")));
        QTest::mouseClick(lonely.find<QPushButton>(ui::clearScreenButton), Qt::LeftButton);
        QTest::mouseClick(lonely.find<QCheckBox>(ui::backlightCheck), Qt::LeftButton);
        QVERIFY(lonely.window.statusBar()->currentMessage().contains(QStringLiteral("not open")));
        QCOMPARE(sent(), QString());
    }
};

// Supplies main with the application object; the moc include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
