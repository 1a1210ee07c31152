// The Text, System, Graphic and Data pages: every button's bytes with the designed defaults and
// with edited fields, the check boxes, the three print framings, and refused fields; the status
// line after a refusal and a success; Enter on buttons and in fields; the buttons' tooltips.
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

using FieldEdits = QList<QPair<QString, QString>>;
// The alias is needed because the bare type contains a comma, which the preprocessor would read as
// the start of a second macro argument. The declaration has to come before the first use: QtTest
// keeps column values by meta type, so addColumn<FieldEdits>() and QFETCH(FieldEdits, edits)
// depend on it.
Q_DECLARE_METATYPE(FieldEdits)

class CommandPagesTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

private:
    // Types each text into the line edit with that object name. It stays out of the private slots
    // because QtTest would run a slot as a test. A failed QVERIFY2 returns from this helper alone:
    // the remaining edits are dropped and the calling test still goes on to its click, so a
    // mismatch reported after it may come from a wrong field name.
    void edit(const FieldEdits& edits) {
        for (const auto& [name, text] : edits) {
            auto* field = p->find<QLineEdit>(name);
            QVERIFY2(field, qPrintable(name));
            field->setText(text);
        }
    }

    // Text6 is a QPlainTextEdit, so edit(), which looks up line edits, cannot fill it. The whole
    // text is replaced; a "\n" in it goes out as 0D 0A.
    void setText6(const QString& text) {
        p->find<QPlainTextEdit>(QStringLiteral("Text6"))->setPlainText(text);
    }

private slots:
    // QtTest runs init() and cleanup() around every data row, not just around every test function,
    // so a row starts from the designed field values. Rows that edit a single field rely on this:
    // "Offset X -128" sets X and expects Y to be still 4.
    void init() { QVERIFY(openPanel()); }
    void cleanup() { closePanel(); }

    // Presses the commands with their fields untouched. Apart from Command12 and Command6, a
    // packet is 1B, two letters of code, then the arguments, with words sent low byte first. LINE
    // is 1B, 4C 49 for "LI", then 1E 00, 0A 00, 2C 01 and C8 00, which are 30, 10, 300 and 200.
    void defaultsSendTheirPacket_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("bytes");
        // The object name doubles as the row's tag, so a failure report names the button.
        const auto row = [](const char* button, const char* bytes) {
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(bytes);
        };
        // Text page.
        row(ui::fontButton, "1B 46 4F 04 01");
        row(ui::fontStyleButton, "1B 46 53 01 00 00");
        row(ui::offsetButton, "1B 4F 46 01 00 04 00");
        // Command24 and Command23 send the same code, 47 4C, but from fields of their own: the
        // defaults are 50 and 50 here, 80 and 80 there.
        row("Command24", "1B 47 4C 32 00 32 00");
        row("Command8", "1B 4C 4F 05 05");
        row("Command9", "1B 43 4D 00");
        row("Command12", "08");
        // The text goes out bare; the next two rows put the same bytes between 1B 50 52 or 1B 44
        // 52 and a closing 00. The final 0D 0A belongs to the text, which ends in a line break,
        // and is not added by the command.
        row("Command6", "54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A");
        row(ui::gprintButton, "1B 50 52 54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 00");
        row("Command46", "1B 44 52 54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 00");
        // System page.
        row("Command10", "1B 50 4D 01 01 00");
        row("Command11", "1B 50 47 02");
        row("Command13", "1B 4F 4D 00");
        row("Command36", "1B 57 4D 01");
        // Graphic page.
        row("Command14", "1B 53 43 01");
        row("Command15", "1B 44 53 01 00");
        row("Command16", "1B 4C 53 00");
        row(ui::lineButton, "1B 4C 49 1E 00 0A 00 2C 01 C8 00");
        row("Command18", "1B 4C 54 32 00 28 00");
        row("Command19", "1B 43 49 96 00 64 00 50 00");
        row("Command20", "1B 43 46 96 00 64 00 50 00");
        row("Command21", "1B 45 4C 64 00 50 00 46 00 1E 00");
        row("Command22", "1B 45 46 64 00 50 00 46 00 1E 00");
        row("Command34", "1B 41 52 C8 00 32 00 1E 00 0A 00 C8 00");
        // The three box commands send the same corners, 90, 40, 290 and 180. BOX FILL, the next
        // row, has one more byte at the end, its LOGIC value.
        row("Command25", "1B 42 58 5A 00 28 00 22 01 B4 00");
        row("Command26", "1B 42 46 5A 00 28 00 22 01 B4 00 00");
        row("Command49", "1B 42 43 5A 00 28 00 22 01 B4 00");
        row("Command23", "1B 47 4C 50 00 50 00");
        row("Command27", "1B 50 53 32 00 3C 00");
        row("Command35", "1B 50 41 96 00 64 00");
        // Data page.
        row("Command28", "1B 50 55 0A 00 05 00 C8 00 5A 00 01");
        row(ui::logicalPopButton, "1B 50 4F 32 00 78 00 01 00");
        row("Command30", "1B 50 50 32 00 78 00 01 00");
        // Four words and a byte: 1, 0, 20 and 120, then 1.
        row("Command31", "1B 48 55 01 00 00 00 14 00 78 00 01");
        row("Command32", "1B 48 4F 05 00 78 00 01");
        row("Command33", "1B 48 50 05 00 78 00 01");
    }
    void defaultsSendTheirPacket() {
        QFETCH(QString, button);
        QFETCH(QString, bytes);
        p->click(button);
        QCOMPARE(sent(), bytes);
        // A second press sends the same packet again.
        p->click(button);
        // The expected bytes are one packet, not two in a row, so this relies on sent() handing
        // over what arrived since the previous call.
        QCOMPARE(sent(), bytes);
    }

    // Each row edits a few fields and leaves the rest as designed, so the expected packet mixes
    // typed and default values. The rows sit on the edges where encoding could go wrong: sign,
    // byte order, rounding, and values outside a hint that must still be sent.
    void editedFieldsGoOutAsTyped_data() {
        QTest::addColumn<FieldEdits>("edits");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("bytes");
        using E = FieldEdits;
        const auto s = [](const char* text) { return QString::fromLatin1(text); };
        // A negative word goes out in two's complement: -1 is FFFF, sent as FF FF.
        QTest::newRow("Offset X -1, Y 0") << E{{s("Text4"), s("-1")}, {s("Text5"), s("0")}}
                                          << s(ui::offsetButton) << s("1B 4F 46 FF FF 00 00");
        // The lowest X that is accepted: -128 is FF80, low byte first 80 FF. The 04 00 after it is
        // the untouched Y.
        QTest::newRow("Offset X -128")
            << E{{s("Text4"), s("-128")}} << s(ui::offsetButton) << s("1B 4F 46 80 FF 04 00");
        QTest::newRow("Offset X 127")
            << E{{s("Text4"), s("127")}} << s(ui::offsetButton) << s("1B 4F 46 7F 00 04 00");
        // A fraction exactly halfway goes to the even neighbour: 7.5 becomes 8 and 6.5 becomes 6.
        // Rounding halves up would give 7 for the second. The blanks around 7.5 must not make the
        // field a bad one.
        QTest::newRow("LOCATE halves to even, blanks ignored")
            << E{{s("Text7"), s(" 7.5 ")}, {s("Text8"), s("6.5")}} << s("Command8")
            << s("1B 4C 4F 08 06");
        QTest::newRow("Layer modes 3 2 0")
            << E{{s("Text11"), s("3")}, {s("Text12"), s("2")}, {s("Text13"), s("0")}}
            << s("Command10") << s("1B 50 4D 03 02 00");
        QTest::newRow("Color byte 255")
            << E{{s("Text16"), s("255")}} << s("Command14") << s("1B 53 43 FF");
        // 400 is 0190 in hex, sent as 90 01.
        QTest::newRow("LINE X 400 is not clamped")
            << E{{s("Text20"), s("400")}} << s(ui::lineButton)
            << s("1B 4C 49 90 01 0A 00 2C 01 C8 00");
        // 256 is 0100 in hex and goes out as 00 01, so swapped bytes would show here at once.
        QTest::newRow("PSET words 0 and 256") << E{{s("Text37"), s("0")}, {s("Text38"), s("256")}}
                                              << s("Command27") << s("1B 50 53 00 00 00 01");
        // 255 still needs its high byte, FF 00; 32767, the largest word a field takes, is FF 7F.
        QTest::newRow("Locate words 255 and 32767")
            << E{{s("Text35"), s("255")}, {s("Text36"), s("32767")}} << s("Command23")
            << s("1B 47 4C FF 00 FF 7F");
        QTest::newRow("BOX FILL LOGIC 3") << E{{s("Text45"), s("3")}} << s("Command26")
                                          << s("1B 42 46 5A 00 28 00 22 01 B4 00 03");
        QTest::newRow("BOX ignores LOGIC")
            << E{{s("Text45"), s("3")}} << s("Command25") << s("1B 42 58 5A 00 28 00 22 01 B4 00");
        // BOX CLEAR does not read Text45 at all, so text that BOX FILL would refuse must not stop
        // it. The packet equals the default one.
        QTest::newRow("BOX CLEAR ignores even a bad LOGIC")
            << E{{s("Text45"), s("abc")}} << s("Command49")
            << s("1B 42 43 5A 00 28 00 22 01 B4 00");
        // Four words and a byte, all different, so that two fields in the wrong order cannot go
        // unnoticed: 300 is 2C 01, 239 is EF 00, 319 is 3F 01, 32767 is FF 7F, and the layer is
        // 03.
        QTest::newRow("LOGICAL PUSH 300 239 319 32767 3")
            << E{{s("Text43"), s("300")},
                 {s("Text44"), s("239")},
                 {s("Text46"), s("319")},
                 {s("Text47"), s("32767")},
                 {s("Text48"), s("3")}}
            << s("Command28") << s("1B 50 55 2C 01 EF 00 3F 01 FF 7F 03");
        // Only the byte range 0 to 255 limits this field, so 255 goes out as FF after the page
        // byte 01.
        QTest::newRow("LOGICAL POP logic 255 is not checked against its hint")
            << E{{s("Text52"), s("255")}} << s(ui::logicalPopButton)
            << s("1B 50 4F 32 00 78 00 01 FF");
        QTest::newRow("HIGHSPEED PUSH X 40 is not checked against its hint")
            << E{{s("Text53"), s("40")}} << s("Command31")
            << s("1B 48 55 28 00 00 00 14 00 78 00 01");
    }
    void editedFieldsGoOutAsTyped() {
        QFETCH(FieldEdits, edits);
        QFETCH(QString, button);
        QFETCH(QString, bytes);
        edit(edits);
        p->click(button);
        QCOMPARE(sent(), bytes);
    }

    // POP and PASTE of one family read the very same fields; only byte 2 tells them apart.
    void popAndPasteShareTheirRow_data() {
        QTest::addColumn<FieldEdits>("edits");
        QTest::addColumn<QString>("pop");
        QTest::addColumn<QString>("paste");
        const auto s = [](const char* text) { return QString::fromLatin1(text); };
        QTest::newRow("logical") << FieldEdits{{s("Text49"), s("7")},
                                               {s("Text50"), s("300")},
                                               {s("Text51"), s("2")},
                                               {s("Text52"), s("3")}}
                                 << s("1B 50 4F 07 00 2C 01 02 03")
                                 << s("1B 50 50 07 00 2C 01 02 03");
        QTest::newRow("high-speed")
            << FieldEdits{{s("Text58"), s("39")}, {s("Text59"), s("239")}, {s("Text60"), s("3")}}
            << s("1B 48 4F 27 00 EF 00 03") << s("1B 48 50 27 00 EF 00 03");
    }
    // The fields are typed once and read by both commands in turn, so the first command must leave
    // them as they were. In the logical row 300 goes out as 2C 01 both times, and the packets
    // differ only in 4F against 50.
    void popAndPasteShareTheirRow() {
        QFETCH(FieldEdits, edits);
        QFETCH(QString, pop);
        QFETCH(QString, paste);
        edit(edits);
        // The row's tag picks the buttons. Renaming "logical" in the data function without
        // changing it here would send that row to the high-speed buttons.
        const bool logical = QString::fromLatin1(QTest::currentDataTag()) == "logical";
        p->click(logical ? QStringLiteral("Command29") : QStringLiteral("Command32"));
        QCOMPARE(sent(), pop);
        p->click(logical ? QStringLiteral("Command30") : QStringLiteral("Command33"));
        QCOMPARE(sent(), paste);
    }

    // Check3 supplies the byte after Bold and Check4 the last one. With Bold at 2, both checked
    // gives 02 01 01, and clearing Check3 gives 02 00 01, which tells the two boxes apart.
    void fontStyleReadsBothBoxes() {
        // The boxes send nothing themselves; Font Style reads them.
        p->click(QStringLiteral("Check3"));
        p->click(QStringLiteral("Check4"));
        QCOMPARE(sent(), QString());
        p->find<QLineEdit>(QStringLiteral("Text10"))->setText(QStringLiteral("2"));
        p->click(QStringLiteral("Command4"));
        QCOMPARE(sent(), QStringLiteral("1B 46 53 02 01 01"));
        p->click(QStringLiteral("Check3"));
        p->click(QStringLiteral("Command4"));
        QCOMPARE(sent(), QStringLiteral("1B 46 53 02 00 01"));
    }

    // Unlike the two font style boxes, this one sends on its own click, and the byte is the state
    // after the click: 01 when it becomes checked, 00 when it is cleared.
    void cursorBoxSendsItsNewState() {
        p->click(QStringLiteral("Check5"));
        QCOMPARE(sent(), QStringLiteral("1B 43 53 01"));
        QVERIFY(p->find<QCheckBox>(QStringLiteral("Check5"))->isChecked());
        p->click(QStringLiteral("Check5"));
        QCOMPARE(sent(), QStringLiteral("1B 43 53 00"));
    }

    // PRINT sends the text alone, so an empty text leaves nothing to send. GPRINT and DPRINT still
    // send their code and the closing 00 around an empty text.
    void printFramings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("bytes");
        // UTF-8 here, where the other data functions use Latin-1: the Hangul syllable is three
        // bytes in the source and would turn into three separate characters under fromLatin1().
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("PRINT empty sends nothing") << QString() << s("Command6") << QString();
        QTest::newRow("GPRINT empty") << QString() << s(ui::gprintButton) << s("1B 50 52 00");
        QTest::newRow("DPRINT empty") << QString() << s("Command46") << s("1B 44 52 00");
        // Two line breaks, each CR LF; a Hangul syllable in two bytes of code page 949.
        QTest::newRow("GPRINT lines and Hangul")
            << s("가\nA\n") << s(ui::gprintButton) << s("1B 50 52 B0 A1 0D 0A 41 0D 0A 00");
        QTest::newRow("PRINT lines and Hangul")
            << s("가\nA") << s("Command6") << s("B0 A1 0D 0A 41");
    }
    void printFramings() {
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, bytes);
        setText6(text);
        p->click(button);
        QCOMPARE(sent(), bytes);
    }

    // A character with no place in code page 949 becomes one 3F, though it takes two UTF-16 units
    // in the QString, and the rest of the text is still sent. "\U" takes exactly eight digits, so
    // the B after them is a letter of the text.
    void unrepresentableCharactersAreSentAsQuestionMarksAndReported() {
        setText6(QStringLiteral("A\U0001F600B"));
        p->click(QStringLiteral("Command7"));
        QCOMPARE(sent(), QStringLiteral("1B 50 52 41 3F 42 00"));
        QVERIFY2(p->status().contains(QStringLiteral("code page 949")), qPrintable(p->status()));
        QVERIFY(p->status().startsWith(QStringLiteral("GPRINT")));
    }

    // Each row breaks one field and leaves the others good, so the message must name that field.
    // Covered are values one step outside the range (-129, 256, 32768), a negative number, an
    // empty field, a word, and 1e3, which is refused although it could be read as 1000.
    void badFieldSendsNothingAndNamesIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const auto s = [](const char* text) { return QString::fromLatin1(text); };
        QTest::newRow("Offset X below -128") << s(ui::offsetButton) << s("Text4") << s("-129")
                                             << s("X: enter a whole number from -128 to 127");
        QTest::newRow("Font Style bold 256") << s(ui::fontStyleButton) << s("Text10") << s("256")
                                             << s("Bold: enter a whole number from 0 to 255");
        QTest::newRow("Layer3 not a number") << s("Command10") << s("Text13") << s("x")
                                             << s("Layer3: enter a whole number from 0 to 255");
        QTest::newRow("LINE X2 32768") << s(ui::lineButton) << s("Text22") << s("32768")
                                       << s("X2: enter a whole number from 0 to 32767");
        QTest::newRow("BOX FILL LOGIC empty") << s("Command26") << s("Text45") << s("")
                                              << s("LOGIC: enter a whole number from 0 to 255");
        QTest::newRow("LOGICAL PUSH Layer -1") << s("Command28") << s("Text48") << s("-1")
                                               << s("Layer: enter a whole number from 0 to 255");
        QTest::newRow("HIGHSPEED POP page 1e3") << s("Command32") << s("Text60") << s("1e3")
                                                << s("page: enter a whole number from 0 to 255");
    }
    void badFieldSendsNothingAndNamesIt() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto* edit = p->find<QLineEdit>(field);
        edit->setText(text);
        p->click(button);
        QCOMPARE(sent(), QString());
        QCOMPARE(p->status(), message);
        // A property that was not set reads as false, so this fails unless the field was really
        // marked. The text must stay as typed, so that the operator can correct it.
        QVERIFY(edit->property("badField").toBool());
        QCOMPARE(edit->text(), text);
    }

    // A refused field's message stays only until something goes out: a send names what it sent,
    // a job that begins clears it, on this page or another.
    void successReplacesTheRefusal_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("restore"); // the field gets its designed value back
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("status");
        const auto s = [](const char* text) { return QString::fromLatin1(text); };
        // This row presses the same command twice, so its field has to be restored in between. The
        // other rows leave the bad field in place: it blocks the command that reads it and no
        // other.
        QTest::newRow("LINE Y2 refused, then sent")
            << s(ui::lineButton) << s("Text23") << s("Y2: enter a whole number from 0 to 32767")
            << true << s(ui::lineButton) << s("1B 4C 49 1E 00 0A 00 2C 01 C8 00") << s("LINE sent");
        QTest::newRow("Font refused, Clear Screen sent")
            << s(ui::fontButton) << s("Text1") << s("Size: enter a whole number from 0 to 255")
            << false << s(ui::clearScreenButton) << s("1B 43 4C 00") << s("Clear Screen sent");
        QTest::newRow("LOGICAL POP refused, Back Space sent")
            << s(ui::logicalPopButton) << s("Text52")
            << s("logic: enter a whole number from 0 to 255") << false << s("Command12") << s("08")
            << s("Back Space sent");
        QTest::newRow("Layer ON/OFF refused, GPRINT sent")
            << s("Command10") << s("Text11") << s("Layer1: enter a whole number from 0 to 255")
            << false << s(ui::gprintButton)
            << s("1B 50 52 54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 00") << s("GPRINT sent");
        // GetID waits for an answer: a job, which begins with the status line cleared.
        QTest::newRow("BOX refused, GetID begins")
            << s("Command25") << s("Text42") << s("Y2: enter a whole number from 0 to 32767")
            << false << s(ui::getIdButton) << s("1B 49 44") << QString();
    }
    void successReplacesTheRefusal() {
        QFETCH(QString, refused);
        QFETCH(QString, field);
        QFETCH(QString, refusal);
        QFETCH(bool, restore);
        QFETCH(QString, button);
        QFETCH(QString, bytes);
        QFETCH(QString, status);
        auto* edit = p->find<QLineEdit>(field);
        QVERIFY2(edit, qPrintable(field));
        // Read before the bad text goes in; afterwards the designed value could not be recovered
        // from the field.
        const QString designed = edit->text();
        // 99999 lies outside both the byte range and the word range, so one text is refused in
        // every row.
        edit->setText(QStringLiteral("99999"));
        p->click(refused);
        QCOMPARE(sent(), QString());
        QCOMPARE(p->status(), refusal);
        if (restore)
            edit->setText(designed);
        p->click(button);
        QCOMPARE(sent(), bytes);
        QCOMPARE(p->status(), status);
    }

    // Enter on a focused command button presses it; Enter in a field presses the command that
    // reads it (the first of two that share it). Either sends what the click sends.
    void enterPressesTheCommand_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("bytes");
        const auto row = [](const char* tag, const char* widget, Qt::Key key, const char* bytes) {
            QTest::newRow(tag) << QString::fromLatin1(widget) << int(key)
                               << QString::fromLatin1(bytes);
        };
        row("Clear Screen button", ui::clearScreenButton, Qt::Key_Return, "1B 43 4C 00");
        row("Clear Screen's Page field", "Text3", Qt::Key_Return, "1B 43 4C 00");
        // Key_Enter is the keypad's key and Key_Return the main one; both must work, on buttons
        // and in fields.
        row("Back Space button, keypad Enter", "Command12", Qt::Key_Enter, "08");
        row("GPRINT button", ui::gprintButton, Qt::Key_Return,
            "1B 50 52 54 41 52 56 49 4D 4F 20 56 45 4C 4E 4F 0D 0A 00");
        row("Font's Width field", "Text2", Qt::Key_Return, "1B 46 4F 04 01");
        row("Font Style's Bold field", "Text10", Qt::Key_Enter, "1B 46 53 01 00 00");
        row("Write Mode's field", "Text68", Qt::Key_Return, "1B 57 4D 01");
        row("LINE button", ui::lineButton, Qt::Key_Return, "1B 4C 49 1E 00 0A 00 2C 01 C8 00");
        row("LINE's Y2 field", "Text23", Qt::Key_Return, "1B 4C 49 1E 00 0A 00 2C 01 C8 00");
        // CIRCLE and CIRCLE FILL both read this field; the expected code is 43 49, CIRCLE's, and
        // not 43 46.
        row("CIRCLE and CIRCLE FILL's R field: CIRCLE", "Text28", Qt::Key_Return,
            "1B 43 49 96 00 64 00 50 00");
        // LOGIC is read by BOX FILL alone, so Enter here sends 42 46, while Enter in a corner
        // field, the next row, sends BOX's 42 58.
        row("BOX FILL alone reads LOGIC", "Text45", Qt::Key_Return,
            "1B 42 46 5A 00 28 00 22 01 B4 00 00");
        row("BOX's corner field", "Text41", Qt::Key_Return, "1B 42 58 5A 00 28 00 22 01 B4 00");
        row("LOGICAL POP and PASTE's logic field: POP", "Text52", Qt::Key_Return,
            "1B 50 4F 32 00 78 00 01 00");
        row("HIGHSPEED PUSH's Layer field", "Text57", Qt::Key_Enter,
            "1B 48 55 01 00 00 00 14 00 78 00 01");
        // The byte before the last is the image number, 0 by default; the last byte is 02.
        row("BMP Print's Number field", ui::bmpPrintNumber, Qt::Key_Return,
            "1B 42 50 32 00 32 00 00 02");
    }
    void enterPressesTheCommand() {
        QFETCH(QString, widget);
        QFETCH(int, key);
        QFETCH(QString, bytes);
        QWidget* target = p->find(widget);
        QVERIFY2(target, qPrintable(widget));
        // The page comes first: a widget on a hidden page does not get the focus until it is
        // shown.
        p->showPageOf(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(sent(), bytes);
        // Once again: one press, one packet.
        QTest::keyClick(target, Qt::Key(key));
        // Both the button and the window could react to one key press; a packet sent twice would
        // show here as doubled bytes.
        QCOMPARE(sent(), bytes);
    }

    // A bad field under Enter is refused as under a click: nothing goes out, the field is named.
    void enterInABadFieldSendsNothing() {
        auto* y2 = p->find<QLineEdit>(QStringLiteral("Text23"));
        p->showPageOf(y2);
        y2->setText(QStringLiteral("x"));
        y2->setFocus();
        QTest::keyClick(y2, Qt::Key_Return);
        QCOMPARE(sent(), QString());
        QCOMPARE(p->status(), QStringLiteral("Y2: enter a whole number from 0 to 32767"));
    }

    // Every command button tells its command, code and arguments with their ranges.
    void commandButtonsTellTheirCommand_data() {
        // The ranges in the tips are those the refusal messages state, such as -128 to 127 for
        // Offset's X, so a changed range has to be changed in both expectations.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tip");
        const auto row = [](const char* button, const char* tip) {
            // The tips need UTF-8 because the dash in the ranges is not a Latin-1 character.
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromUtf8(tip);
        };
        row(ui::clearScreenButton, "Clear Screen (ESC \"CL\"): Page 0–255");
        row(ui::lineButton, "LINE (ESC \"LI\"): X1 0–32767, Y1 0–32767, X2 0–32767, Y2 0–32767");
        row(ui::offsetButton, "Offset (ESC \"OF\"): X -128–127, Y 0–32767");
        row(ui::fontStyleButton, "Font Style (ESC \"FS\"): Bold 0–255, Inverse 0–1, Underline 0–1");
        row("Command23", "GLOCATE (ESC \"GL\"): X 0–32767, Y 0–32767");
        row(ui::logicalPopButton,
            "LOGICAL POP (ESC \"PO\"): X 0–32767, Y 0–32767, page 0–255, logic 0–255");
        row(ui::getIdButton, "GetID (ESC \"ID\")");
        row("Command12", "Back Space: the single byte 08, with no ESC and no code");
        row("Command6",
            "Print on Text layer (PRINT): the text's bytes alone, with no ESC and no code");
        row("Command46", "DPRINT (ESC \"DR\"): the text, then a 0 byte");
        row(ui::directPrintButton,
            "BMP Direct Print (ESC \"BD\"): X 0–32767, Y 0–32767, Layer 0–255, then "
            "the whole BMP file");
        row(ui::downloadButton,
            "Download BMP file (ESC \"EVapzeatd\"): then the page count, \"ErasE\", "
            "the image ROM's 256-byte pages and \"WritE\"");
    }
    void commandButtonsTellTheirCommand() {
        QFETCH(QString, button);
        QFETCH(QString, tip);
        auto* b = p->find<QPushButton>(button);
        QVERIFY2(b, qPrintable(button));
        QCOMPARE(b->toolTip(), tip);
    }

    // Catches a command button that was added without a tip. A new button that sends no command
    // must be listed in `others`, or it fails here.
    void everyCommandButtonHasItsTooltip() {
        // The buttons that send no command of their own.
        const QStringList others = {
            QStringLiteral("Command2"),          QStringLiteral("Command50"),
            QStringLiteral("Command40"),         QStringLiteral("Command41"),
            QStringLiteral("Command42"),         QStringLiteral("Command43"),
            QStringLiteral("Command44"),         QStringLiteral("Command45"),
            QStringLiteral("cmdStopTextDemo"),   QStringLiteral("cmdStopGraphicDemo"),
            QStringLiteral("cmdCancelDownload"), QStringLiteral("cmdImportPictures"),
            QStringLiteral("cmdStopJob")};
        QStringList checked;
        // findChildren() searches the whole tree below the central widget, so buttons on pages
        // that are not showing are checked as well.
        for (auto* b : p->window.centralWidget()->findChildren<QPushButton*>()) {
            if (others.contains(b->objectName()))
                continue;
            checked << b->objectName();
            // Its code after ESC, or that it goes out with no ESC at all.
            QVERIFY2(b->toolTip().contains(QStringLiteral("(ESC \"")) ||
                         b->toolTip().contains(QStringLiteral("no ESC")),
                     qPrintable(b->objectName() + QStringLiteral(": ") + b->toolTip()));
        }
        // The search reached the screen panel and the BMP page's download frame.
        QVERIFY(checked.contains(QStringLiteral("Command3")));
        QVERIFY(checked.contains(QStringLiteral("Command38")));
    }
};

// The class is declared in this .cpp, so its moc output has to be included after it; without that
// include its Q_OBJECT members would not be defined.
QTEST_MAIN(CommandPagesTest)
#include "command_pages_test.moc"
