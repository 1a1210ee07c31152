// What the number fields show: every field holds the widest value its argument takes, whole and
// inside its frame, after it was typed and focus has left; a refused field loses its mark as soon
// as it is edited.
#include "app/bmp_page.h"
#include "testing/ui_names.h"
#include "tests/app/pages_fixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <memory>

namespace {

struct Ink {
    int left = -1;
    int right = -1;
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

bool dark(QRgb pixel) {
    return qGray(pixel) < 150;
}

// The columns of `image` within `area` that hold text-dark pixels.
Ink inkColumns(const QImage& image, const QRect& area) {
    Ink ink;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (dark(image.pixel(x, y))) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
    return ink;
}

// How wide `text` is in ink when drawn whole, black on white, in `font`.
int referenceInk(const QString& text, const QFont& font) {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(20, 28), text);
    }
    return inkColumns(image, image.rect()).width();
}

} // namespace

class FieldDisplayTest : public QObject, public PanelOnFakeModule {
    Q_OBJECT

private slots:
    void init() { QVERIFY(openPanel()); }
    void cleanup() { closePanel(); }

    void widestValueShowsWhole_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("widest");
        const auto rows = [](const char* widest, std::initializer_list<const char*> fields) {
            for (const char* field : fields)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(field, widest)))
                    << QString::fromLatin1(field) << QString::fromLatin1(widest);
        };
        // Two-byte coordinates and radii.
        rows("32767",
             {"Text5",  "Text33", "Text34", "Text20", "Text21", "Text22", "Text23",     "Text24",
              "Text25", "Text26", "Text27", "Text28", "Text29", "Text30", "Text31",     "Text32",
              "Text61", "Text62", "Text63", "Text64", "Text65", "Text39", "Text40",     "Text41",
              "Text42", "Text35", "Text36", "Text37", "Text38", "Text66", "Text67",     "Text43",
              "Text44", "Text46", "Text47", "Text49", "Text50", "Text53", "Text54",     "Text55",
              "Text56", "Text58", "Text59", "Text70", "Text71", "Text72", ui::bmpPrintY});
        // One-byte values.
        rows("255", {"Text3",  "Text1",  "Text2",  "Text10",           "Text7",  "Text8",  "Text9",
                     "Text11", "Text12", "Text13", "Text14",           "Text15", "Text68", "Text45",
                     "Text19", "Text16", "Text17", "Text18",           "Text48", "Text51", "Text52",
                     "Text57", "Text60", "Text75", ui::bmpPrintNumber, "Text76"});
        // The one signed field, with its minus.
        rows("-128", {"Text4"});
    }
    void widestValueShowsWhole() {
        QFETCH(QString, field);
        QFETCH(QString, widest);
        auto* edit = p->find<QLineEdit>(field);
        QVERIFY2(edit, qPrintable(field));
        p->showPageOf(edit);
        if (p->window.page(4)->isAncestorOf(edit))
            p->window.showPage(4);
        QVERIFY(edit->isVisible());

        // Typed as the operator types it, the cursor ending after the last digit; then focus
        // leaves the field, which keeps the scroll position typing left it at.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, widest);
        QCOMPARE(edit->text(), widest);
        p->window.setFocus();
        QVERIFY(!edit->hasFocus());

        const QImage image = edit->grab().toImage();
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const QRect inside = edit->rect().adjusted(frame, frame, -frame, -frame);
        const Ink shown = inkColumns(image, inside);
        const int whole = referenceInk(widest, edit->font());
        QVERIFY2(shown.width() >= whole - 1,
                 qPrintable(QStringLiteral("%1 shows %2 of %3 pixels of \"%4\" inside its frame")
                                .arg(field)
                                .arg(shown.width())
                                .arg(whole)
                                .arg(widest)));
        // Digits at least 8 pixels tall.
        QVERIFY(edit->fontMetrics().tightBoundingRect(QStringLiteral("8")).height() >= 8);
    }

    void refusedFieldLosesItsMarkWhenEdited() {
        auto* x1 = p->find<QLineEdit>(QStringLiteral("Text20"));
        x1->setText(QStringLiteral("40000"));
        p->click(QStringLiteral("Command17"));
        QVERIFY(x1->property("badField").toBool());
        QCOMPARE(sent(), QString());

        // The first key clears the mark, before the value is even valid again.
        x1->setFocus();
        QTest::keyClick(x1, Qt::Key_End);
        QTest::keyClick(x1, Qt::Key_5);
        QCOMPARE(x1->text(), QStringLiteral("400005"));
        QVERIFY(!x1->property("badField").toBool());
        QVERIFY(x1->styleSheet().isEmpty());

        // Refused again, marked again; corrected, the click sends.
        p->click(QStringLiteral("Command17"));
        QVERIFY(x1->property("badField").toBool());
        QCOMPARE(sent(), QString());
        x1->selectAll();
        QTest::keyClicks(x1, QStringLiteral("90"));
        QVERIFY(!x1->property("badField").toBool());
        p->click(QStringLiteral("Command17"));
        QCOMPARE(sent(), QStringLiteral("1B 4C 49 5A 00 0A 00 2C 01 C8 00"));
    }
};

QTEST_MAIN(FieldDisplayTest)
#include "field_display_test.moc"
