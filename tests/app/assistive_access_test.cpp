// The panel through assistive technology: a screen reader's "Toggle" and "Press" on the check
// boxes and rate options send what a click sends, once; the page's own restoring of a rate
// option sends nothing; every control can be reached with Tab and has a name to announce.
#include "app/bmp_page.h"
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

// Each test drives controls of a panel whose line ends at a fake module and compares the bytes
// that arrived there, as hex text. QObject has to stay the first base, because moc requires it.
class AssistiveAccessTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

private:
    // Hides the base's function of the same name, so the tests need not repeat the 80 ms. The
    // qualified call is needed, since the plain name would find this one.
    QString sent() { return PanelOnFakeModule::sent(std::chrono::milliseconds(80)); }

    // Returns false when the widget does not offer the action. doAction() returns nothing, so
    // without this check a missing action would show up only later, as missing bytes.
    static bool act(QWidget* widget, const QString& action) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || !iface->actionInterface() ||
            !iface->actionInterface()->actionNames().contains(action))
            return false;
        iface->actionInterface()->doAction(action);
        return true;
    }

private slots:
    // Qt Test runs init() and cleanup() around each data row as well, so every row starts from a
    // newly opened panel.
    void init() { QVERIFY(openPanel()); }
    void cleanup() { closePanel(); }

    void actionsSendWhatAClickSends_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("bytes");
        // Three ways times three controls give nine rows, named like "Backlight toggle". The
        // expected bytes belong to the control alone, which is what makes the three ways
        // comparable.
        for (const char* how : {"toggle", "space", "click"}) {
            const auto row = [how](const char* what, const char* control, const char* bytes) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(what, how)))
                    << control << how << bytes;
            };
            row("Backlight", ui::backlightCheck, "1B 42 4C 01");
            row("Cursor", "Check5", "1B 43 53 01");
            row("9600", "optBaud2", "1B 52 53 02");
        }
    }
    void actionsSendWhatAClickSends() {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(QString, bytes);
        auto* button = p->find<QAbstractButton>(control);
        QVERIFY(button);
        p->showPageOf(button);
        // The starting state matters: a check box already on would be switched off by the action,
        // and a rate option already chosen would not change at all.
        QVERIFY(!button->isChecked());
        if (how == QLatin1String("toggle")) {
            QVERIFY(act(button, QAccessibleActionInterface::toggleAction()));
        } else if (how == QLatin1String("space")) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // One packet, the same whichever way the control was changed.
        QCOMPARE(sent(), bytes);
        QVERIFY(button->isChecked());
    }

    // Switches on with the mouse and off through the accessible action. The first comparison also
    // uses up the "on" packet, so the second sees only what the toggle sent: the last byte goes
    // from 01 to 00.
    void toggleOffSendsTheOffState() {
        auto* backlight = p->find<QAbstractButton>(QStringLiteral("Check1"));
        QTest::mouseClick(backlight, Qt::LeftButton);
        QCOMPARE(sent(), QStringLiteral("1B 42 4C 01"));
        QVERIFY(act(backlight, QAccessibleActionInterface::toggleAction()));
        QCOMPARE(sent(), QStringLiteral("1B 42 4C 00"));
        QVERIFY(!backlight->isChecked());
    }

    void restoredRateOptionSendsNothing() {
        // With no port, the rate is not taken and the page checks the previous option again.
        p.reset();
        PagesPanel lonely(QStringLiteral("/dev/velno-missing"));
        // Counts the link's problem signals. It has to stay at 0, as the refusal is expected in
        // the status text only.
        int told = 0;
        QObject::connect(&lonely.link, &velno::SerialLink::problem, &lonely.link,
                         [&told] { ++told; });
        auto* option = lonely.find<QRadioButton>(QStringLiteral("optBaud8"));
        lonely.showPageOf(option);
        QVERIFY(act(option, QAccessibleActionInterface::toggleAction()));
        // Option 8 was toggled, yet option 3 must be the checked one afterwards, and the page's
        // selectedRate() must agree with the buttons.
        QVERIFY(lonely.find<QRadioButton>(QStringLiteral("optBaud3"))->isChecked());
        QVERIFY(!option->isChecked());
        QCOMPARE(lonely.system->selectedRate(), 3);
        // The refusal is the operator's message, not a second attempt at a send.
        QVERIFY2(lonely.status().contains(QStringLiteral("not changed")),
                 qPrintable(lonely.status()));
        QCOMPARE(told, 0);
        QCOMPARE(sent(), QString());
    }

    // Gathers the faults of all pages and fails once at the end, so a single run lists every
    // control that needs attention.
    void everyControlIsReachableAndNamed() {
        QStringList faults;
        for (int page = 0; page < velno::MainWindow::kPageCount; ++page) {
            // isVisible() is true only for widgets on the page being shown, so each page has to be
            // brought up before its controls are examined. findChildren() returns the hidden
            // pages' widgets too, and the check below drops them.
            p->window.showPage(page);
            const auto controls = p->window.centralWidget()->findChildren<QWidget*>();
            for (QWidget* w : controls) {
                const bool control =
                    qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                    qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) ||
                    qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
                if (!control || !w->isVisible() || !w->isEnabled())
                    continue;
                // Parts of a compound control (a combo box's line edit, a list's scroll bar)
                // are reached and named with it.
                bool part = false;
                // Looks at every ancestor, not just the parent, because a part can sit several
                // levels deep, as a scroll bar does inside its own container.
                for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
                    part = part || qobject_cast<QComboBox*>(up) ||
                           qobject_cast<QAbstractScrollArea*>(up);
                if (part)
                    continue;
                // Used in the fault text only. A control without an object name is told by class
                // and parent, for example "QLineEdit in Frame3".
                const QString name = w->objectName().isEmpty()
                                         ? QString::fromLatin1(w->metaObject()->className()) +
                                               QStringLiteral(" in ") +
                                               w->parentWidget()->objectName()
                                         : w->objectName();
                // The policy is a set of bits: StrongFocus contains TabFocus and passes, while
                // ClickFocus or NoFocus is reported.
                if (!(w->focusPolicy() & Qt::TabFocus))
                    faults << name + QStringLiteral(" cannot be reached with Tab");
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
                // A name made of blanks counts as missing, since nothing would be announced.
                if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
                    faults << name + QStringLiteral(" has no accessible name");
            }
        }
        // A control visible on several pages is met once for each of them and would otherwise be
        // listed repeatedly.
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

// Supplies main() with the application object that widgets need. The class is declared in a .cpp,
// so moc's output has to be included after it.
QTEST_MAIN(AssistiveAccessTest)
#include "assistive_access_test.moc"
