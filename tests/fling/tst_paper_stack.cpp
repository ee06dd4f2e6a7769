// Where the paper stack stands: which signals a move sends, and in what order, from one place to
// the next.
#include "fling/PaperStack.h"

#include <QtTest>

using fling::PaperStack;
using Motion = PaperStack::Motion;

class PaperStackTest : public QObject
{
    Q_OBJECT

private slots:
    // From a stack held 40 up by the finger, each move sends the motion (first, so the view picks
    // its animation before the stack moves) and the place only when they change.
    void aMoveSaysWhatChanged_data()
    {
        QTest::addColumn<int>("motion");
        QTest::addColumn<qreal>("lift");
        QTest::addColumn<bool>("flying");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("the same") << int(Motion::Follow) << -40.0 << false << QStringList{};
        QTest::newRow("further") << int(Motion::Follow) << -60.0 << false << QStringList{"stack"};
        QTest::newRow("sprung back") << int(Motion::Spring) << 0.0 << false << QStringList{"motion", "stack"};
        QTest::newRow("thrown") << int(Motion::Fly) << -700.0 << true << QStringList{"motion", "stack"};
        QTest::newRow("flying where it is") << int(Motion::Follow) << -40.0 << true << QStringList{"stack"};
        QTest::newRow("a new motion alone") << int(Motion::Spring) << -40.0 << false << QStringList{"motion"};
    }

    void aMoveSaysWhatChanged()
    {
        QFETCH(int, motion);
        QFETCH(qreal, lift);
        QFETCH(bool, flying);
        QFETCH(QStringList, told);
        PaperStack stack;
        stack.move(Motion::Follow, -40, false);
        QStringList heard;
        connect(&stack, &PaperStack::motionChanged, this, [&] { heard << "motion"; });
        connect(&stack, &PaperStack::stackChanged, this, [&] { heard << "stack"; });

        stack.move(Motion(motion), lift, flying);

        QCOMPARE(heard, told);
        QCOMPARE(stack.motion(), Motion(motion));
        QCOMPARE(stack.lift(), lift);
        QCOMPARE(stack.isFlying(), flying);
    }
};

QTEST_MAIN(PaperStackTest)
#include "tst_paper_stack.moc"
