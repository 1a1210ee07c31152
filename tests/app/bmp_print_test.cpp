// The BMP page's two print commands, clicked for real against a fake module's line.
#include "testing/ui_names.h"
#include "tests/app/bmp_page_case.h"

// Clicks the page's direct print and numbered print buttons and compares the bytes reaching the
// far end of the line with hand-written packets. A direct print case sets the file the dialog will
// answer with, clicks, answers the page's question when the file is not a one-bit BMP, then reads
// the peer; a numbered print case only fills fields and clicks. Qt Test runs init and cleanup
// around every data row, so each starts with a new panel, peer and folder, and received() can be
// compared whole. Cases expecting silence listen for a short time instead of waiting for a byte
// count.
class BmpPrintTest : public QObject, public BmpPageCase {
    Q_OBJECT

private slots:
    void init() { setUpPanel(); }
    void cleanup() { tearDownPanel(); }

    // The header is 1B 42 44, X and Y as low byte then high byte, and the layer. X 300 is 012C
    // hex, so it goes out as 2C 01. The empty and the missing file both expect the eight header
    // bytes alone.
    void directPrintSendsHeaderThenTheFileUnchanged_data() {
        QTest::addColumn<QString>("file"); // name in the folder; "" for the cancelled dialog
        QTest::addColumn<int>("kind");     // 0 regular file, 1 no file, 2 a folder
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("header");

        const Bytes bmp = bmptest::screenBmp(3);
        const QByteArray screen(reinterpret_cast<const char*>(bmp.data()), int(bmp.size()));
        QTest::newRow("9662-byte file, defaults") << "pic.bmp" << 0 << screen << "0"
                                                  << "1B 42 44 00 00 00 00 02";
        QTest::newRow("X 300") << "pic.bmp" << 0 << QByteArray("not a BMP at all") << "300"
                               << "1B 42 44 2C 01 00 00 02";
        QTest::newRow("empty file") << "empty.bmp" << 0 << QByteArray() << "0"
                                    << "1B 42 44 00 00 00 00 02";
        QTest::newRow("typed name of no file") << "missing.bmp" << 1 << QByteArray() << "0"
                                               << "1B 42 44 00 00 00 00 02";
    }
    void directPrintSendsHeaderThenTheFileUnchanged() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, x);
        QFETCH(QString, header);
        const fs::path path = *dir / file.toStdString();
        // Only kind 0 creates the file; the missing name has to stay absent for the existence
        // check at the end.
        if (kind == 0)
            writeFile(path, Bytes(content.begin(), content.end()));
        p->setText("Text70", x);
        p->chosenFile = qpath(path);
        p->click(ui::directPrintButton);
        // A file that is not a one-bit BMP goes out when the operator says so.
        if (content == "not a BMP at all")
            QVERIFY(answerDirectPrintQuestion(QMessageBox::Yes, "not a BMP file"));

        const Bytes expected =
            cat({velno::fixture::hex(header.toStdString()), Bytes(content.begin(), content.end())});
        // Waiting for the exact size and then requiring silence catches surplus bytes after the
        // file as well as lost ones.
        QVERIFY(peer->waitFor(expected.size(), 10000));
        QCOMPARE(hex(peer->quietFor(80)), QString());
        QCOMPARE(hex(peer->received()), hex(expected));
        QCOMPARE(p->find<QLineEdit>("Text69")->text(), qpath(path));
        QVERIFY(p->messages.empty());
        QCOMPARE(fs::exists(path), kind == 0); // a typed name is never created
    }

    void directPrintFullScreenFileIs9670Bytes() {
        const Bytes bmp = bmptest::screenBmp(5);
        QCOMPARE(bmp.size(), std::size_t{9662});
        writeFile(*dir / "screen.bmp", bmp);
        p->chosenFile = qpath(*dir / "screen.bmp");
        p->click(ui::directPrintButton);
        // 8 header bytes plus the 9662 of the file.
        QVERIFY(peer->waitFor(9670, 10000));
        peer->quietFor(80);
        QCOMPARE(peer->received().size(), std::size_t{9670});
        // The ninth and tenth bytes, 42 4D, are the "BM" that opens the file, so it follows the
        // header with no gap.
        QCOMPARE(hex(Bytes(peer->received().begin(), peer->received().begin() + 10)),
                 QString("1B 42 44 00 00 00 00 02 42 4D"));
    }

    void largeDirectPrintKeepsPaceWithTheLineAndLocksTheOtherSenders() {
        // 32 KiB handed over at once would fill the port's output buffer and fail the port.
        QVERIFY(p->link.setLineSettings("115200,N,8,1"));
        // Each block of 256 bytes holds every byte value once, and i / 256 shifts the next block
        // by one: file[0] is 0, file[256] is 1, file[512] is 2. A block lost, repeated or swapped
        // on the way therefore shows in the comparison.
        Bytes file(32768);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = std::uint8_t(i * 7 + i / 256);
        writeFile(*dir / "large.bin", file);
        p->chosenFile = qpath(*dir / "large.bin");
        p->click(ui::directPrintButton);
        QVERIFY(answerDirectPrintQuestion(QMessageBox::Yes));

        // The locks below can only be observed while the job runs. At 115200 baud with ten bits a
        // byte, 32776 bytes take about 2.8 seconds, which leaves time for the checks.
        QTRY_VERIFY(p->page->directPrintRunning());
        for (const char* name :
             {ui::directPrintButton, "Command38", "Command39", ui::clearScreenButton})
            QVERIFY2(!p->find(name)->isEnabled(), name);
        QVERIFY(p->find(ui::exitButton)->isEnabled());
        QVERIFY(p->find("Text70")->isEnabled()); // fields can be edited meanwhile

        QVERIFY(peer->waitFor(8 + file.size(), 15000));
        QTRY_VERIFY(!p->page->directPrintRunning());
        QVERIFY(p->link.isOpen());
        QCOMPARE(hex(peer->received()),
                 hex(cat({velno::fixture::hex("1B 42 44 00 00 00 00 02"), file})));
        for (const char* name :
             {ui::directPrintButton, "Command38", "Command39", ui::clearScreenButton})
            QVERIFY2(p->find(name)->isEnabled(), name);
    }

    void directPrintCancelOrBadFieldSendsNothing() {
        // A recognisable old name shows that cancelling leaves the field alone.
        p->find<QLineEdit>("Text69")->setText("kept.bmp");
        p->chosenFile.clear(); // the operator cancels
        p->click(ui::directPrintButton);
        QCOMPARE(p->dialogsShown, 1);
        QCOMPARE(p->find<QLineEdit>("Text69")->text(), QString("kept.bmp"));

        // A layer above 255: the dialog does not even open and nothing goes out.
        writeFile(*dir / "a.bmp", bmptest::screenBmp(1));
        // The file is a valid one, so the layer field is the only thing that can stop this print.
        p->chosenFile = qpath(*dir / "a.bmp");
        p->setText("Text75", "256");
        p->click(ui::directPrintButton);
        // Still 1 after the second click: the fields are checked before the dialog is opened.
        QCOMPARE(p->dialogsShown, 1);
        QVERIFY(p->window.statusBar()->currentMessage().contains("Layer"));
        QCOMPARE(hex(peer->quietFor(100)), QString());
    }

    void directPrintOfAFileThatCannotBeOpenedKeepsTheHeaderSent() {
        const fs::path folder = *dir / "folder.bmp";
        // A folder exists under the chosen name but cannot be read as a file. The header is
        // already out when that is found, so the peer keeps eight bytes and the operator gets one
        // message.
        fs::create_directory(folder);
        p->chosenFile = qpath(folder);
        p->click(ui::directPrintButton);
        QVERIFY(peer->waitFor(8));
        QCOMPARE(hex(peer->quietFor(80)), QString());
        QCOMPARE(hex(peer->received()), QString("1B 42 44 00 00 00 00 02"));
        QCOMPARE(p->messages.size(), std::size_t{1});
        QCOMPARE(p->messages[0].text, "File Open Error :" + folder.string());
        QCOMPARE(p->messages[0].title, std::string("Error !"));
    }

    // A FIFO, a device or a file over the limit is refused at once: a message names it,
    // nothing is sent, and the window answers throughout.
    void directPrintRefusesWhatIsNoRegularFileOfBoundedSize_data() {
        QTest::addColumn<int>("kind"); // 0 /dev/zero, 1 a FIFO without a writer, 2 2 GiB sparse
        QTest::addColumn<QString>("reason");
        QTest::newRow("/dev/zero") << 0 << "is a device, not a regular file";
        QTest::newRow("FIFO") << 1 << "is a FIFO, not a regular file";
        QTest::newRow("2 GiB sparse file")
            << 2
            << "is 2147483648 bytes; a file for BMP Direct Print may have at most 1 MiB "
               "(1048576 bytes)";
    }
    void directPrintRefusesWhatIsNoRegularFileOfBoundedSize() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        fs::path path = "/dev/zero";
        if (kind == 1) {
            path = *dir / "fifo";
            // Opening a FIFO for reading normally blocks until a writer appears, and this one
            // never gets a writer.
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else if (kind == 2) {
            path = *dir / "huge.bmp";
            writeFile(path, {});
            // 2ull << 30 is 2147483648, which a 32-bit int could not hold. Growing the file by
            // resizing avoids writing that much data.
            fs::resize_file(path, 2ull << 30);
        }
        p->chosenFile = qpath(path);
        p->click(ui::directPrintButton);
        // The window keeps answering while the file is looked at: a timer fires meanwhile.
        bool ticked = false;
        // A zero timer fires only when the event loop turns, so a click that blocked the window
        // would leave ticked false.
        QTimer::singleShot(0, &p->window, [&] { ticked = true; });
        QTRY_COMPARE(p->messages.size(), std::size_t{1});
        QVERIFY(ticked);
        QCOMPARE(QString::fromStdString(p->messages[0].text), qpath(path) + ": " + reason);
        QCOMPARE(p->messages[0].title, std::string("Error !"));
        QVERIFY(!p->page->directPrintReading());
        QCOMPARE(hex(peer->quietFor(100)), QString());
        QVERIFY(p->find(ui::directPrintButton)->isEnabled());
    }

    // A BMP that is not one bit per pixel: the page asks, naming why; No sends nothing, Yes
    // sends the file whole and unchanged.
    void directPrintAsksBeforeSendingABmpTheModuleWillNotDraw() {
        const Bytes colour = velno::fixture::makeBmp({8, 2, 24, 3});
        writeFile(*dir / "colour.bmp", colour);
        p->chosenFile = qpath(*dir / "colour.bmp");
        p->click(ui::directPrintButton);
        QVERIFY(answerDirectPrintQuestion(QMessageBox::No,
                                          "24 bits per pixel: the module will not draw it"));
        // Not even the header may go out after No; this has to be checked before the second click
        // sends the same file.
        QCOMPARE(hex(peer->quietFor(100)), QString());
        QVERIFY(p->messages.empty());

        // The same file is asked about again: the earlier No is not remembered.
        p->click(ui::directPrintButton);
        QVERIFY(answerDirectPrintQuestion(QMessageBox::Yes));
        const Bytes expected = cat({velno::fixture::hex("1B 42 44 00 00 00 00 02"), colour});
        QVERIFY(peer->waitFor(expected.size(), 10000));
        QCOMPARE(hex(peer->quietFor(80)), QString());
        QCOMPARE(hex(peer->received()), hex(expected));
    }

    // The nine bytes are 1B 42 50, X and Y low byte first, the number and the layer; the default
    // 32 00 is 50. Y 32768 is one above the largest signed 16-bit value, and 6.5 must give 6, not
    // 7. An empty "sent" means that nothing may go out.
    void bmpPrintSendsOnePacketOrNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("defaults") << ""
                                  << ""
                                  << "1B 42 50 32 00 32 00 00 02";
        QTest::newRow("X 300") << ui::bmpPrintX << "300"
                               << "1B 42 50 2C 01 32 00 00 02";
        QTest::newRow("number 6.5 rounds to 6") << ui::bmpPrintNumber << "6.5"
                                                << "1B 42 50 32 00 32 00 06 02";
        QTest::newRow("Y above a word") << ui::bmpPrintY << "32768"
                                        << "";
        QTest::newRow("number not a number") << ui::bmpPrintNumber << "ab"
                                             << "";
        QTest::newRow("layer empty") << "Text76"
                                     << ""
                                     << "";
    }
    void bmpPrintSendsOnePacketOrNothing() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, sent);
        if (!field.isEmpty())
            p->setText(field.toLatin1().constData(), value);
        p->click(ui::bmpPrintButton);
        // Some rows expect no bytes, so there is no count to wait for; a packet has to arrive
        // within this listening time.
        peer->quietFor(80);
        QCOMPARE(hex(peer->received()), sent);
    }

    void numberFieldTakesThreeCharacters() {
        auto* number = p->find<QLineEdit>(ui::bmpPrintNumber);
        QCOMPARE(number->text(), QString("000"));
        // The field already holds three characters, so it must be emptied before typed keys can
        // fit. The fourth key is then dropped.
        number->clear();
        QTest::keyClicks(number, "1234");
        QCOMPARE(number->text(), QString("123"));
    }
};

QTEST_MAIN(BmpPrintTest)
#include "bmp_print_test.moc"
