// The drag that throws a paper stack, on a clock the test moves: when it begins, how far the stack
// follows, when a release throws (far enough, or fast enough), and the release speed it measures.
#include "fling/ThrowDrag.h"

#include <QtTest>

using fling::DragSample;
using fling::ThrowDrag;

namespace {

constexpr ThrowDrag::Rules rules{10, 20, -110, -320};
constexpr double quickMove = 1.0 / 32; // seconds, exact in binary

} // namespace

class ThrowDragTest : public QObject
{
    Q_OBJECT

    double now = 0;

    ThrowDrag drag()
    {
        ThrowDrag made(rules);
        made.setClock([this] { return now; });
        return made;
    }

private slots:
    void init() { now = 0; }

    void releaseSpeed_data()
    {
        QTest::addColumn<QList<DragSample>>("samples");
        QTest::addColumn<double>("speed");
        QTest::newRow("none") << QList<DragSample>{} << 0.0;
        QTest::newRow("one") << QList<DragSample>{{1, -50}} << 0.0;
        QTest::newRow("within the window") << QList<DragSample>{{1, 0}, {1.0625, -50}} << -800.0;
        QTest::newRow("older moves left out")
            << QList<DragSample>{{0, 300}, {1, 0}, {1.0625, -10}, {1.125, -30}} << -320.0;
        QTest::newRow("all too old but the release") << QList<DragSample>{{0, 0}, {1, -40}} << 0.0;
    }

    void releaseSpeed()
    {
        QFETCH(QList<DragSample>, samples);
        QFETCH(double, speed);
        QCOMPARE(fling::releaseSpeed(samples, ThrowDrag::speedWindow), speed);
    }

    // The stack follows only once the finger has moved 10 points, up as far as it goes and down
    // only 20 points.
    void follows()
    {
        ThrowDrag dragged = drag();
        QCOMPARE(dragged.moved(3, -6), std::nullopt);
        QVERIFY(!dragged.isDragging());
        QCOMPARE(dragged.moved(0, -200), -200.0);
        QVERIFY(dragged.isDragging());
        QCOMPARE(dragged.moved(0, 5), 5.0); // once begun, every move counts
        QCOMPARE(dragged.moved(0, 50), 20.0);
    }

    // Releases after a slow drag to `distance`, or a quick last move of 1/32 s from `from`.
    void throws_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("throws");
        QTest::newRow("slow, not far") << -100.0 << -109.0 << false << false;
        QTest::newRow("slow, far enough") << -100.0 << -111.0 << false << true;
        QTest::newRow("quick flick up") << -20.0 << -60.0 << true << true;
        QTest::newRow("quick, but down") << 12.0 << 15.0 << true << false;
        QTest::newRow("quick, not fast enough") << -20.0 << -30.0 << true << false;
    }

    void throws()
    {
        QFETCH(double, from);
        QFETCH(double, distance);
        QFETCH(bool, quick);
        QFETCH(bool, throws);
        ThrowDrag dragged = drag();
        QVERIFY(dragged.moved(0, from));
        now += quick ? quickMove : 1;
        QVERIFY(dragged.moved(0, distance));
        QCOMPARE(dragged.released(0, distance), std::optional<bool>(throws));
        QVERIFY(!dragged.isDragging());
        QCOMPARE(rules.throws(distance, quick ? (distance - from) / quickMove : 0), throws);
    }

    // A release of a drag that never began throws nothing, nor one of a drag taken away.
    void endsWithoutThrow()
    {
        ThrowDrag dragged = drag();
        QCOMPARE(dragged.moved(0, -5), std::nullopt);
        QCOMPARE(dragged.released(0, -5), std::nullopt);

        QVERIFY(dragged.moved(0, -50));
        now += 0.05;
        QVERIFY(dragged.moved(0, -400));
        dragged.cancel();
        QVERIFY(!dragged.isDragging());
        QCOMPARE(dragged.released(0, -4), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ThrowDragTest)
#include "tst_throw_drag.moc"
