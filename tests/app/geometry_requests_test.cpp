// A window manager answering the window's requests late: its reports are echoes of older
// requests until it has caught up, and the next request is built on the last one asked for, not
// on an echo; a place or size the window has never had (the manager's own, or the operator's
// drag) stands.
#include "app/geometry_requests.h"

#include <QTest>

using Report = velno::GeometryRequests::Report;

namespace {

// One step of a run: the window asks for `rect`, or the manager reports the window at `rect`.
struct Step {
    enum class Kind { Ask, Report };
    Kind kind;
    QRect rect;
    Report expected = Report::Own; // for a report
};

Step ask(const QRect& rect) {
    return {Step::Kind::Ask, rect};
}

Step report(const QRect& rect, Report expected) {
    return {Step::Kind::Report, rect, expected};
}

// Where the panel's window stands before its first run's arrangement, and the two requests of
// that arrangement on a 1366 × 768 screen: with the frame guessed, then with the frame known.
const QRect kShown(245, 64, 1210, 639);
const QRect kGuessed(4, 28, 1358, 736);
const QRect kArranged(1, 20, 1364, 743);

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class GeometryRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void reportsSetAgainstRequests_data() {
        QTest::addColumn<QList<Step>>("steps");
        // Where the next request starts from once the steps are done.
        QTest::addColumn<QRect>("base");

        // As a slow window manager answered: the shown size with the position the server held
        // then, the guessed arrangement's size at the final place, the guessed arrangement
        // itself; only then the final one.
        QTest::newRow("echoes of the first run, then the arrangement")
            << QList<Step>{ask(kGuessed),
                           report(QRect(kGuessed.topLeft(), kShown.size()), Report::Echo),
                           ask(kArranged),
                           report(QRect(kArranged.topLeft(), kGuessed.size()), Report::Echo),
                           report(kGuessed, Report::Echo),
                           report(kShown, Report::Echo)}
            << kArranged;
        // The manager takes the window in while the server still moves it: the first report
        // has the frame's corner as its position, a later one the shown place with the
        // arrangement's size.
        QTest::newRow("the shown place echoed while the manager takes the window in")
            << QList<Step>{report(kShown, Report::Own),
                           report(QRect(QPoint(0, 0), kShown.size()), Report::Own),
                           ask(QRect(QPoint(0, 0), kArranged.size())), ask(kArranged),
                           report(QRect(kShown.topLeft(), kArranged.size()), Report::Echo)}
            << kArranged;
        QTest::newRow("caught up")
            << QList<Step>{ask(kGuessed), ask(kArranged), report(kGuessed, Report::Echo),
                           report(kArranged, Report::CaughtUp)}
            << kArranged;
        // The report of the last request may come before older answers do.
        QTest::newRow("an echo after catching up")
            << QList<Step>{ask(kGuessed), ask(kArranged), report(kArranged, Report::CaughtUp),
                           report(kGuessed, Report::Echo)}
            << kArranged;
        QTest::newRow("the operator drags the window")
            << QList<Step>{ask(kGuessed), ask(kArranged), report(kArranged, Report::CaughtUp),
                           report(QRect(90, 40, 1364, 743), Report::Own)}
            << QRect(90, 40, 1364, 743);
        QTest::newRow("the manager places the window itself")
            << QList<Step>{ask(kArranged), report(QRect(0, 0, 1364, 743), Report::Own)}
            << QRect(0, 0, 1364, 743);
        QTest::newRow("the manager keeps the window smaller")
            << QList<Step>{ask(kArranged), report(QRect(1, 20, 1300, 700), Report::Own)}
            << QRect(1, 20, 1300, 700);
        // Once the window went where nothing asked it to, the older requests are no longer
        // expected back: a later report of one of them is the operator's.
        QTest::newRow("after the manager's own place, an old place is the operator's")
            << QList<Step>{ask(kGuessed), ask(kArranged),
                           report(QRect(0, 0, 1364, 743), Report::Own),
                           report(kArranged, Report::Own)}
            << kArranged;
        QTest::newRow("nothing asked") << QList<Step>{report(kShown, Report::Own)} << kShown;
    }
    void reportsSetAgainstRequests() {
        QFETCH(QList<Step>, steps);
        QFETCH(QRect, base);
        velno::GeometryRequests requests;
        // Where the toolkit holds the window: what it asked for last or was told last.
        QRect held = kShown;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            if (step.kind == Step::Kind::Ask) {
                requests.ask(held, step.rect);
            } else {
                const Report got = requests.reported(step.rect);
                QVERIFY2(got == step.expected, qPrintable(QStringLiteral("report %1").arg(i)));
            }
            held = step.rect;
        }
        QCOMPARE(requests.base(held), base);
    }
};

QTEST_MAIN(GeometryRequestsTest)
#include "geometry_requests_test.moc"
