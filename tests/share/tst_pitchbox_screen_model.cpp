/*
 * Checks how a stack of shared links is laid out, dragged, thrown by finger or wrist, and sent,
 * with a clock, sleeper and motion source under the tests' control. makeSheet() loads links into
 * the share model and lays a view over it. Tests move `now` before feeding a drag or a turn,
 * because the view reads its clock through that field. A throw is counted by its haptic and then
 * waits in the manual sleeper, so nothing is sent until a test calls wake().
 */
#include "ShareFixture.h"
#include "support/FakeMotionSource.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "share/PitchboxScreenModel.h"

#include <QtTest>

using Motion = PitchboxScreenModel::Motion;

namespace {

platform::MotionSample turn(double rate)
{
    platform::MotionSample sample;
    sample.rotationRate.x = rate;
    return sample;
}

} // namespace

class PitchboxScreenModelTest : public QObject, testsupport::ShareFixture
{
    Q_OBJECT

    FakeMotionSource motion;
    std::unique_ptr<PitchboxScreenModel> view;
    std::optional<RecordingHaptics> haptics;
    std::optional<testsupport::ManualSleeper> sleeper;
    double now = 0;

    // A model with `picks` links taken, and the sheet over it, shown.
    void makeSheet(int picks)
    {
        QStringList links;
        for (int i = 0; i < picks; ++i)
            links << QStringLiteral("https://example.com/%1").arg(i);
        testsupport::await(model->load(share::providersOf(links)));
        view = std::make_unique<PitchboxScreenModel>(*model, motion);
        view->setClock([this] { return now; });
        view->setSleeper(sleeper->sleeper());
        view->appear();
    }

    int throws() const { return int(haptics->played.count("impact:medium")); }

private slots:
    void init()
    {
        // The hosts refuse connections, so a send ends in Failed; loading links still reaches
        // Ready.
        QVERIFY(startUnreachable());
        haptics.emplace();
        sleeper.emplace();
        now = 0;
    }

    void cleanup()
    {
        // Goes first: the view was made over the model, which stopShare() drops.
        view.reset();
        sleeper.reset();
        haptics.reset();
        stopShare();
    }

    void cardSizesComeFromTheThumbnailsAspect_data()
    {
        QTest::addColumn<QSizeF>("thumb");
        QTest::addColumn<QSizeF>("card");
        QTest::newRow("none") << QSizeF() << QSizeF(260, 240);
        QTest::newRow("no height") << QSizeF(100, 0) << QSizeF(260, 240);
        // The width starts at 280 and the height follows the aspect, capped at 330: 3 to 4 would
        // be 373 tall, so it is 330 with a width of 247.5, rounded to 248. Lower limits hold too:
        // 1 to 5 gives a width of 66, raised to 90, and 10 to 1 a height of 28, raised to 60.
        QTest::newRow("4 to 3") << QSizeF(400, 300) << QSizeF(280, 210);
        QTest::newRow("3 to 4, a half rounded up") << QSizeF(300, 400) << QSizeF(248, 330);
        QTest::newRow("1 to 5") << QSizeF(100, 500) << QSizeF(90, 330);
        QTest::newRow("10 to 1") << QSizeF(1000, 100) << QSizeF(280, 60);
        QTest::newRow("square") << QSizeF(700, 700) << QSizeF(280, 280);
        QTest::newRow("just taller than the tallest") << QSizeF(280, 331) << QSizeF(279, 330);
    }

    void cardSizesComeFromTheThumbnailsAspect()
    {
        QFETCH(QSizeF, thumb);
        QFETCH(QSizeF, card);
        QCOMPARE(PitchboxScreenModel::cardSize(thumb), card);
    }

    void theStackShowsAtMostFourCardsAndTheCount_data()
    {
        QTest::addColumn<int>("picks");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("label");
        QTest::newRow("one") << 1 << 1 << 0 << "Send";
        QTest::newRow("two") << 2 << 2 << 2 << "Send all 2";
        // The stack stops at four cards, while the badge and label count all the picks; a single
        // pick has a badge of 0.
        QTest::newRow("seven") << 7 << 4 << 7 << "Send all 7";
    }

    void theStackShowsAtMostFourCardsAndTheCount()
    {
        QFETCH(int, picks);
        QFETCH(int, cards);
        QFETCH(int, badge);
        QFETCH(QString, label);
        makeSheet(picks);

        const QVariantList shown = view->cards();
        QCOMPARE(shown.size(), cards);
        QCOMPARE(view->badge(), badge);
        QCOMPARE(view->sendLabel(), label);
        // Each card adds 3.5 to the angle, 4 to x and 7 to y, and lies one lower in z, so the
        // first pick is on top.
        const QList<double> angles{-4, -0.5, 3, 6.5};
        for (int i = 0; i < cards; ++i) {
            const QVariantMap card = shown[i].toMap();
            QCOMPARE(card.value("angle").toDouble(), angles[i]);
            QCOMPARE(QPointF(card.value("x").toDouble(), card.value("y").toDouble()), QPointF(4 * i, 7 * i));
            QCOMPARE(card.value("z").toInt(), 10 - i);
            // A link shows its whole text, not the host its name holds.
            QCOMPARE(card.value("text").toString(), QStringLiteral("https://example.com/%1").arg(i));
            QCOMPARE(card.value("symbol").toString(), "link");
        }
    }

    void dragsFollowThrowOrSpringBack_data()
    {
        QTest::addColumn<QList<QPointF>>("moves"); // (seconds, translation), the last one the release
        QTest::addColumn<qreal>("heldAt"); // the lift before the release
        QTest::addColumn<bool>("thrown");
        // Upward moves are followed in full, but a pull of 50 down shows as 20.
        QTest::newRow("down 50 holds 20 down") << QList<QPointF>{{0, 20}, {0.5, 50}, {1, 50}} << qreal(20) << false;
        QTest::newRow("up 100 throws") << QList<QPointF>{{0, -50}, {0.5, -100}, {1, -100}} << qreal(-100) << true;
        QTest::newRow("up 80 slowly springs back")
            << QList<QPointF>{{0, -40}, {0.5, -80}, {1, -80}} << qreal(-80) << false;
        // 80 up in the last 0.1 s: 800 a second, 200 more by the prediction.
        QTest::newRow("a short fast swipe throws")
            << QList<QPointF>{{0, -10}, {0.1, -90}, {0.1, -89}} << qreal(-90) << true;
        // 40 up in 0.1 s is 400 a second, so 100 more by the prediction: 150 in all is short of a
        // throw, where about 290 in the row above was enough.
        QTest::newRow("a fast swipe ending short of it")
            << QList<QPointF>{{0, -10}, {0.1, -50}, {0.1, -50}} << qreal(-50) << false;
    }

    void dragsFollowThrowOrSpringBack()
    {
        QFETCH(QList<QPointF>, moves);
        QFETCH(qreal, heldAt);
        QFETCH(bool, thrown);
        makeSheet(1);

        for (qsizetype i = 0; i + 1 < moves.size(); ++i) {
            now = moves[i].x();
            view->dragMoved(moves[i].y());
        }
        QCOMPARE(view->stack()->lift(), heldAt);
        QCOMPARE(view->stack()->motion(), Motion::Follow);
        now = moves.last().x();
        view->dragEnded(moves.last().y());

        QCOMPARE(throws(), thrown ? 1 : 0);
        QCOMPARE(view->stack()->isFlying(), thrown);
        // The flight's sleep is not woken here, so a thrown stack is still up at throwLift.
        QCOMPARE(view->stack()->lift(), thrown ? PitchboxScreenModel::throwLift : 0);
        QCOMPARE(view->stack()->motion(), thrown ? Motion::Fly : Motion::Spring);
    }

    void aStackThatCannotSendOnlySpringsBack()
    {
        // With no picks the load has nothing to take and leaves the model at Failed. The drag
        // below is twice the 100 that throws a ready stack.
        makeSheet(0);
        QCOMPARE(model->stage(), ShareModel::Stage::Failed);

        view->dragMoved(-200);
        QCOMPARE(view->stack()->lift(), 0);
        view->dragEnded(-200);

        QCOMPARE(throws(), 0);
        QCOMPARE(view->stack()->motion(), Motion::Spring);
    }

    void aThrowSendsAfterItsFlightAndComesBackAfterAFailure()
    {
        makeSheet(1);

        view->toss();
        QCOMPARE(sleeper->asked(), QList<std::chrono::milliseconds>{std::chrono::milliseconds(300)});
        QCOMPARE(model->stage(), ShareModel::Stage::Ready);
        QVERIFY(view->stack()->isFlying());
        // A second throw within the flight runs all its steps too; the model sends once.
        view->toss();
        QCOMPARE(throws(), 2);
        int sendings = 0;
        connect(model.get(), &ShareModel::stageChanged, this,
                [&] { sendings += model->stage() == ShareModel::Stage::Sending; });
        // Each throw left a sleep of its own, so there are two to wake.
        QVERIFY(sleeper->wake());
        QVERIFY(sleeper->wake());

        QTRY_COMPARE(model->stage(), ShareModel::Stage::Failed); // nothing listens
        QCOMPARE(sendings, 1);
        QCOMPARE(view->stack()->lift(), 0);
        QVERIFY(!view->stack()->isFlying());
        // Follow and not Spring: the stack is put back without the spring's motion, ready for
        // another try.
        QCOMPARE(view->stack()->motion(), Motion::Follow);
        QVERIFY(model->canSend());
    }

    void wristTurns_data()
    {
        QTest::addColumn<QList<QPointF>>("turns"); // (seconds, rate about x)
        QTest::addColumn<int>("throws");
        QTest::newRow("just past the threshold") << QList<QPointF>{{1, -8.6}} << 1;
        QTest::newRow("at the threshold") << QList<QPointF>{{1, -8.5}} << 0;
        QTest::newRow("several samples of one turn") << QList<QPointF>{{1, -9}, {1.02, -10}, {1.04, -9}} << 1;
        // A turn too close to the last one is not a new throw: 1.5 s is too soon, 2.5 s is enough.
        QTest::newRow("1.5 s apart") << QList<QPointF>{{1, -9}, {2.5, -9}} << 1;
        QTest::newRow("2.5 s apart") << QList<QPointF>{{1, -9}, {3.5, -9}} << 2;
    }

    void wristTurns()
    {
        QFETCH(QList<QPointF>, turns);
        QFETCH(int, throws);
        makeSheet(1);
        // Every throw's send is left waiting in its flight, so each turn finds the stack ready.
        for (const QPointF &turn : turns) {
            now = turn.x();
            // `::turn` is the helper above, hidden here by the loop variable, as throws() is by
            // the fetched column below.
            motion.replay({::turn(turn.y())});
        }
        QCOMPARE(this->throws(), throws);
    }

    void aRefusedTurnStillCountsUntilTheNextStart()
    {
        // `motion` lives as long as the test object, so the starts of earlier tests are
        // subtracted.
        const int starts = motion.starts;
        // Built before the load, so the first turn meets a model that isn't ready.
        view = std::make_unique<PitchboxScreenModel>(*model, motion);
        view->setClock([this] { return now; });
        view->setSleeper(sleeper->sleeper());
        view->appear();
        now = 1;
        motion.replay({turn(-9)}); // while loading: refused
        QCOMPARE(throws(), 0);
        testsupport::await(model->load(share::providersOf({QStringLiteral("https://example.com/")})));
        // 1.5 s after the refused turn: the model could send now, but that turn still holds this
        // one back.
        now = 2.5;
        motion.replay({turn(-9)});
        QCOMPARE(throws(), 0);

        view->disappear();
        view->appear();
        // Just 0.1 s after the last turn, so the throw shows that disappearing and appearing again
        // clears the wait.
        now = 2.6;
        motion.replay({turn(-9)});

        QCOMPARE(throws(), 1);
        QCOMPARE(motion.starts - starts, 2);
    }
};

QTEST_MAIN(PitchboxScreenModelTest)
#include "tst_pitchbox_screen_model.moc"
