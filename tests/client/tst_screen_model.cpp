// The base of every screen and card model: the on-screen flag its page sets, and the one pause
// every model waits with, through the sleeper a test sets.

#include "support/Await.h"
#include "support/ManualSleeper.h"

#include "client/ScreenModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Writes down what the base tells a model, and lets the test pause as a model does.
class NotedModel : public ScreenModel
{
public:
    QStringList told;

    QCoro::Task<bool> pauseFor(std::chrono::milliseconds duration, CancelToken cancel) const
    {
        return pause(duration, std::move(cancel));
    }

protected:
    void appeared() override { told << QStringLiteral("appeared"); }
    void disappeared() override { told << QStringLiteral("disappeared"); }
};

} // namespace

class ScreenModelTest : public QObject
{
    Q_OBJECT

private slots:
    // A page may tell its model twice (its visibility and its destruction): each change counts once.
    void theFlagFollowsItsPage()
    {
        NotedModel model;
        QSignalSpy changes(&model, &ScreenModel::onScreenChanged);
        QVERIFY(!model.isOnScreen());

        model.disappear();
        QVERIFY(model.told.isEmpty());
        model.appear();
        model.appear();
        QVERIFY(model.isOnScreen());
        model.disappear();
        model.disappear();
        QVERIFY(!model.isOnScreen());
        model.appear();

        QCOMPARE(model.told, (QStringList{"appeared", "disappeared", "appeared"}));
        QCOMPARE(changes.count(), 3);
        QVERIFY(model.isOnScreen());
        QCOMPARE(model.feedBase(), nullptr);
    }

    void aPauseRunsOutOrIsCutShort_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("runs out") << false;
        QTest::newRow("cut short") << true;
    }

    // Either way it ends without throwing, and says which it was.
    void aPauseRunsOutOrIsCutShort()
    {
        QFETCH(bool, cancelled);
        testsupport::ManualSleeper sleeper;
        NotedModel model;
        model.setSleeper(sleeper.sleeper());
        const CancelToken token;
        QTimer::singleShot(0, [&] {
            QCOMPARE(sleeper.waiting(), 1);
            if (cancelled)
                token.cancel();
            else
                QVERIFY(sleeper.wake());
        });

        const bool ranOut = testsupport::await(model.pauseFor(250ms, token));

        QCOMPARE(ranOut, !cancelled);
        QCOMPARE(sleeper.asked(), QList<std::chrono::milliseconds>{250ms});
        QCOMPARE(sleeper.cancelled(), cancelled ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ScreenModelTest)
#include "tst_screen_model.moc"
