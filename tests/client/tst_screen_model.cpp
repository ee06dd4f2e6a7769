// The base of every screen and card model: the on-screen flag its page sets, its problem and
// notice texts, and the one pause every model waits with, through the sleeper a test sets.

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

    using ScreenModel::clearProblem;
    using ScreenModel::setNotice;
    using ScreenModel::setProblem;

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

    // A text set again as it stands says nothing; each change, clearing too, says so once, and
    // the two texts never stir each other.
    void theTextsSignalOnlyTheirChanges()
    {
        NotedModel model;
        QSignalSpy problems(&model, &ScreenModel::problemChanged);
        QSignalSpy notices(&model, &ScreenModel::noticeChanged);
        QVERIFY(model.problem().isEmpty());
        QVERIFY(model.notice().isEmpty());

        model.clearProblem();
        model.setNotice({});
        QCOMPARE(problems.count(), 0);
        QCOMPARE(notices.count(), 0);

        model.setProblem(QStringLiteral("Couldn't reach the computer."));
        model.setProblem(QStringLiteral("Couldn't reach the computer."));
        QCOMPARE(problems.count(), 1);
        QCOMPARE(model.property("problem").toString(), QStringLiteral("Couldn't reach the computer."));
        QVERIFY(model.property("hasProblem").toBool());
        model.setProblem(QStringLiteral("The computer refused it."));
        QCOMPARE(problems.count(), 2);

        model.setNotice(QStringLiteral("Copied."));
        model.setNotice(QStringLiteral("Copied."));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(model.property("notice").toString(), QStringLiteral("Copied."));

        model.clearProblem();
        model.clearProblem();
        QCOMPARE(problems.count(), 3);
        QVERIFY(model.problem().isEmpty());
        QVERIFY(!model.hasProblem());
        QCOMPARE(model.notice(), QStringLiteral("Copied."));
        QCOMPARE(notices.count(), 1);

        model.setNotice({});
        QCOMPARE(notices.count(), 2);
        QVERIFY(model.notice().isEmpty());
        QCOMPARE(problems.count(), 3);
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
