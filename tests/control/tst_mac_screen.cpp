/*
 * Runs the Mac screen's model and its card models against a fake computer in the same process and
 * checks what they show, what they send and when. Tests edit the computer's status record or set
 * up failures, refusals and delays, then refresh the status or use a card and wait in the event
 * loop for the outcome. `init()` starts and pairs the client before each test, and `loaded()`
 * returns a model that already has its first record. The computer records the calls it gets, so
 * tests that count calls empty that record once loading is over.
 */
#include "FakeUdpSender.h"
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "areas/ComputerArea.h"
#include "control/MacScreenModel.h"
#include "platform/Defaults.h"

#include <QJsonArray>
#include <QtTest>

namespace {

const QString macGet = QStringLiteral("mac.get");
const QString macDo = QStringLiteral("mac.do");

// A change of the computer's status record.
using Edit = std::function<void(QJsonObject &)>;

// Sets `key` of the `index`th row of the record's list `list`.
Edit rowEdit(const char *list, int index, const char *key, const QJsonValue &value)
{
    // `list` and `key` are captured as bare pointers, so pass literals or other text that outlives
    // the edit. The row at `index` must exist, because QJsonArray::replace() needs a valid index.
    return [=](QJsonObject &mac) {
        // JSON arrays and objects are values, so `rows` and `row` are copies. The row has to go
        // back into the list and the list into the record, or the edit would be lost.
        QJsonArray rows = mac.value(QLatin1String(list)).toArray();
        QJsonObject row = rows.at(index).toObject();
        row.insert(QLatin1String(key), value);
        rows.replace(index, row);
        mac.insert(QLatin1String(list), rows);
    };
}

WakeMac::Plan fastPlan()
{
    WakeMac::Plan plan;
    plan.pollWait = std::chrono::milliseconds(1);
    return plan;
}

} // namespace

// Lets an Edit travel in a QVariant, which QTest::addColumn() and QFETCH need for a column of this
// type.
Q_DECLARE_METATYPE(Edit)

class MacScreenTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    peer::ComputerArea &area() { return computer->area<peer::ComputerArea>(); }

    // The model with its first record, shown.
    std::unique_ptr<MacScreenModel> loaded()
    {
        // Waits for the status but not for the power info, whose call and answer come separately.
        // A test that depends on the wake data has to wait for `wake()->info()` itself.
        auto model = std::make_unique<MacScreenModel>();
        model->appear();
        testsupport::await(model->status().refresh());
        return model;
    }

    // Counts every change signal of each card's model under the card's name.
    struct CardSignals
    {
        QHash<QString, int> counts;

        template<class Model, class Signal>
        void watch(const QString &card, const Model *model, Signal signal)
        {
            // The connection has no context object and lasts as long as the watched model, and the
            // lambda points at this struct. Don't copy or move the struct once it watches
            // something.
            QObject::connect(model, signal, [this, card] { ++counts[card]; });
        }
        void watchList(const QString &card, const KeyedListModel *list)
        {
            // Listening to every kind of list change also catches a model that resets or rebuilds
            // its rows where one changed row would do.
            watch(card, list, &QAbstractItemModel::dataChanged);
            watch(card, list, &QAbstractItemModel::rowsInserted);
            watch(card, list, &QAbstractItemModel::rowsRemoved);
            watch(card, list, &QAbstractItemModel::rowsMoved);
            watch(card, list, &QAbstractItemModel::layoutChanged);
            watch(card, list, &QAbstractItemModel::modelReset);
        }
        QStringList cards() const
        {
            // QHash keeps no fixed order, so the names are sorted to compare with the expected
            // lists. A card that sent nothing has no entry at all.
            QStringList list = counts.keys();
            list.sort();
            return list;
        }
    };

    QList<QJsonObject> doParams() const
    {
        QList<QJsonObject> params;
        for (const peer::Call &call : computer->calls(macDo))
            params << call.params;
        return params;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }
    void cleanup() { stop(); }

    void spinnerThenNoticeAndPowerCardThenThePage()
    {
        // Failing status requests use this number up: with 1, the first refresh fails and the
        // second gets the record.
        area().failingStatus = 1;
        MacScreenModel model;
        model.appear();
        QVERIFY(!model.hasRecord());
        QVERIFY(!model.status().hasLoaded());
        QVERIFY(!model.showsWakeCard());
        QCOMPARE(model.title(), client->macName());

        testsupport::await(model.status().refresh());
        QCOMPARE(model.status().problem(), QStringLiteral("The status isn't ready yet."));
        QVERIFY(model.showsWakeCard());
        // A failed status doesn't lead to a call for the power info; that waits for a record.
        QCOMPARE(callsOf("power.info"), 0);

        testsupport::await(model.status().refresh());
        QVERIFY(model.hasRecord());
        QVERIFY(!model.showsWakeCard());
        QCOMPARE(model.title(), QStringLiteral("Alex's MacBook Pro"));
        QTRY_COMPARE(callsOf("power.info"), 1);
        QTRY_VERIFY(model.wake()->info()); // the call has come; its answer follows
        QCOMPARE(model.wake()->info()->macs.size(), 2);
        // Power info with addresses is also saved outside the model, so a later model can offer a
        // wake before it has any record.
        QCOMPARE(WakeMac::saved(), model.wake()->info());
        QCOMPARE(model.modes()->rows()->rowCount(), 2);
        QCOMPARE(model.apps()->rows()->rowCount(), 3);
        QCOMPARE(model.gauges()->rows()->rowCount(), 3);
        QCOMPARE(model.gauges()->rows()->get(0).value("detail"), QStringLiteral("Up 3 days"));
        QCOMPARE(model.gauges()->rows()->get(1).value("detail"), QStringLiteral("19.5 of 32 GB"));
        QCOMPARE(model.gauges()->rows()->get(2).value("detail"), QStringLiteral("413 GB free"));
    }

    void eachCardSignalsOnlyItsOwnChange_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("signalled");
        QTest::newRow("volume") << Edit([](QJsonObject &mac) { mac.insert("volume", 60); }) << QStringList{"volume"};
        QTest::newRow("cpu") << Edit([](QJsonObject &mac) { mac.insert("cpu", 0.9); }) << QStringList{"gauges"};
        QTest::newRow("uptime") << Edit([](QJsonObject &mac) { mac.insert("uptime", 60); }) << QStringList{"gauges"};
        QTest::newRow("an app quits") << rowEdit("apps", 0, "running", false) << QStringList{"apps"};
        QTest::newRow("a mode's summary") << rowEdit("modes", 1, "summary", "Lights low") << QStringList{"modes"};
        // The name belongs to the screen's title and to no card, so no card may signal.
        QTest::newRow("the name") << Edit([](QJsonObject &mac) { mac.insert("name", "Studio"); }) << QStringList{};
    }

    void eachCardSignalsOnlyItsOwnChange()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, signalled);
        auto model = loaded();
        // The power info must be in before the watching starts. Coming later, it could add the
        // wake or power card to the names signalled in any row.
        QTRY_VERIFY(model->wake()->info());
        CardSignals cards;
        cards.watchList("gauges", model->gauges()->rows());
        cards.watchList("modes", model->modes()->rows());
        cards.watch("volume", model->volume(), &VolumeCardModel::changed);
        cards.watchList("apps", model->apps()->rows());
        cards.watch("power", model->power(), &PowerCardModel::changed);
        cards.watch("power", model->power(), &PowerCardModel::pendingChanged);
        cards.watch("wake", model->wake(), &WakeCardModel::changed);
        QSignalSpy status(model.get(), &MacScreenModel::statusChanged);

        edit(area().mac);
        testsupport::await(model->status().refresh());
        // Without this check, the row that expects no card would also pass if the refresh had
        // brought nothing.
        QCOMPARE(status.size(), 1); // the screen took the new record
        QCOMPARE(cards.cards(), signalled);
    }

    // A new CPU load changes the CPU gauge's ring and percentage and nothing else of the header.
    void aNewLoadChangesOneGauge()
    {
        auto model = loaded();
        KeyedListModel *gauges = model->gauges()->rows();
        // The signal carries the first index, the last index and the changed roles, read below as
        // arguments 0, 1 and 2.
        QSignalSpy changed(gauges, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(gauges, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(gauges, &QAbstractItemModel::rowsInserted);
        area().mac.insert("cpu", 0.875);
        testsupport::await(model->status().refresh());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 0);
        const QHash<int, QByteArray> names = gauges->roleNames();
        QByteArrayList roles;
        for (int role : changed.at(0).at(2).value<QList<int>>())
            roles << names.value(role);
        QCOMPARE(roles, (QByteArrayList{"progress", "percent"}));
        // 0.875 is 87.5 percent, which is shown rounded up to 88.
        QCOMPARE(gauges->get(0).value("percent"), QStringLiteral("88%"));
        QCOMPARE(reset.size() + inserted.size(), 0);
    }

    void powerInfoVariants()
    {
        // No addresses: becomes the wake data, is not stored.
        area().powerInfoWithoutAddresses();
        auto model = loaded();
        QTRY_VERIFY(model->wake()->info());
        QVERIFY(model->wake()->info()->macs.isEmpty());
        QCOMPARE(model->power()->footnote().left(38), QStringLiteral("To wake it from here after it sleeps, "));
        QCOMPARE(WakeMac::saved(), std::nullopt);
        // Wake data without addresses is enough for `canWake()`, although it isn't saved.
        QVERIFY(model->wake()->canWake());

        // Null, then a failure: the wake data stays.
        area().powerInfo = QJsonValue::Null;
        model->disappear();
        model->appear();
        QTRY_COMPARE(callsOf("power.info"), 2);
        // The call is counted when it reaches the computer, before the model has the answer. Data
        // that stays as it was gives nothing to wait for, so a fixed pause lets the answer arrive.
        QTest::qWait(20);
        QVERIFY(model->wake()->info());
        computer->fault(QStringLiteral("power.info"), peer::Fault::withStatus(500));
        model->disappear();
        model->appear();
        QTRY_COMPARE(computer->requests("/rpc").size() >= 1, true);
        QTest::qWait(50);
        QVERIFY(model->wake()->info());
        QVERIFY(model->wake()->info()->macs.isEmpty());
    }

    void powerInfoIsCancelledWithThePage()
    {
        computer->fault(QStringLiteral("power.info"), peer::Fault::delay(300));
        auto model = loaded();
        // The call has to be under way before the page goes, or there would be nothing to cancel.
        QTRY_COMPARE(callsOf("power.info"), 1);
        model->disappear();
        // Waits past the 300 ms delay, so an answer that was still taken in would show by now in
        // the model or in the saved data.
        QTest::qWait(400);
        QCOMPARE(model->wake()->info(), std::nullopt);
        QCOMPARE(WakeMac::saved(), std::nullopt);
    }

    void volumeFollowsExceptWhileHeld()
    {
        MacScreenModel model;
        QCOMPARE(model.volume()->value(), 50.0);
        testsupport::await(model.status().refresh());
        QCOMPARE(model.volume()->value(), 35.0); // the first record's

        model.volume()->beginDrag();
        model.volume()->setValue(72.5);
        area().mac.insert("volume", 60);
        testsupport::await(model.status().refresh());
        QCOMPARE(model.volume()->value(), 72.5); // held: not applied

        model.volume()->release();
        QTRY_COMPARE(area().actions, QList<QString>{QStringLiteral("volume")});
        // The slider's 72.5 goes out as a whole number, rounded up to 73. The computer puts it
        // into its record, and the following refresh brings 73 back to the status and to the
        // slider, which is no longer held.
        QCOMPARE(doParams().first().value("value").toInteger(), 73);
        QTRY_COMPARE(model.status().value()->volume, 73);
        QCOMPARE(model.volume()->value(), 73.0); // the next report is applied
        QCOMPARE(model.busyLabel(), std::nullopt);
        QCOMPARE(model.result(), std::nullopt);
    }

    void releasingSendsAlsoWhenUnchanged()
    {
        auto model = loaded();
        // Drops the calls made while loading, so the counts below begin with the release.
        computer->clearRecords();
        model->volume()->beginDrag();
        model->volume()->release();
        QTRY_COMPARE(doParams().size(), 1);
        QCOMPARE(doParams().first(), (QJsonObject{{"action", "volume"}, {"value", 35}}));
        QTRY_COMPARE(callsOf(macGet), 1);
    }

    void aRecordWithoutVolumeLeavesTheSlider()
    {
        auto model = loaded();
        area().mac.remove("volume");
        testsupport::await(model->status().refresh());
        QCOMPARE(model->volume()->value(), 35.0);
        area().mac.insert("volume", 35);
        model->volume()->setValue(10);
        testsupport::await(model->status().refresh());
        // The volume is compared with the previous record's, which had none. Compared with the
        // last volume seen, 35 would equal 35 and the slider would stay at 10.
        QCOMPARE(model->volume()->value(), 35.0); // 35 again after none is a change
    }

    void aFailedVolumeChangeAlertsThenRefreshes()
    {
        auto model = loaded();
        area().refusals.insert("volume", "The volume is locked.");
        computer->clearRecords();
        QSignalSpy problem(model.get(), &MacScreenModel::problemChanged);
        model->volume()->release();
        QTRY_COMPARE(model->problem(), QStringLiteral("The volume is locked."));
        // A refused volume change is followed by a refresh, unlike a refused `perform()`.
        QTRY_COMPARE(callsOf(macGet), 1);
        model->dismissProblem();
        QCOMPARE(model->problem(), QString());
    }

    void performHoldsTheAnswerUntilAfterTheRefresh()
    {
        RecordingHaptics haptics;
        // Replaces the timed wait that keeps an answer on screen: the model stays in it until
        // `wake()` is called. Declared before the model, it is destroyed after it.
        testsupport::ManualSleeper hold;
        auto model = loaded();
        model->setSleeper(hold.sleeper());
        computer->clearRecords();
        // The slow answer keeps the first action running while the two calls below try to start
        // another.
        computer->fault(macDo, peer::Fault::delay(200));

        model->perform("lock", {}, "Lock");
        QVERIFY(model->isBusy());
        QCOMPARE(model->busyLabel(), QStringLiteral("Lock"));
        model->perform("screenshot", {}, "Screenshot"); // dropped
        model->volume()->mute();                                  // dropped too
        // The dropped calls give no haptic either; the single impact belongs to "Lock".
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});

        QTRY_COMPARE(model->result(), QStringLiteral("Locked."));
        QTRY_COMPARE(hold.waiting(), 1);
        QCOMPARE(hold.asked(), QList<std::chrono::milliseconds>{MacScreenModel::answerShown});
        QCOMPARE(callsOf(macGet), 1); // the refresh came before the wait
        QVERIFY(model->isBusy());
        QCOMPARE(doParams(), (QList<QJsonObject>{QJsonObject{{"action", "lock"}}}));

        QVERIFY(hold.wake());
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(model->result(), std::nullopt);
        QCOMPARE(model->problem(), QString());
    }

    void aRefusalAlertsAtOnceWithoutARefresh()
    {
        testsupport::ManualSleeper hold;
        auto model = loaded();
        model->setSleeper(hold.sleeper());
        area().refusals.insert("darkMode", "Appearance is managed by your organisation.");
        computer->clearRecords();
        model->perform("darkMode", {}, "Appearance");
        // A refusal shows the computer's own words as the problem and ends the busy state at once.
        // There is no answer to hold, so the sleeper isn't asked.
        QTRY_COMPARE(model->problem(), QStringLiteral("Appearance is managed by your organisation."));
        QVERIFY(!model->isBusy());
        QCOMPARE(model->result(), std::nullopt);
        QCOMPARE(callsOf(macGet), 0);
        QCOMPARE(hold.asked().size(), 0);
    }

    void aDuplicateIsDone()
    {
        testsupport::ManualSleeper hold;
        auto model = loaded();
        model->setSleeper(hold.sleeper());
        // A refusal of the kind "duplicate" counts as success: the model shows "Done." instead of
        // the refusal's message and holds it like any other answer.
        computer->answer(macDo, peer::Outcome::refusal(QStringLiteral("Seen that one."), QStringLiteral("duplicate")));
        model->perform("sleepDisplay", {}, "Sleep display");
        QTRY_COMPARE(model->result(), QStringLiteral("Done."));
        QTRY_COMPARE(hold.waiting(), 1);
        hold.wake();
        QTRY_VERIFY(!model->isBusy());
    }

    void everyControlSendsItsAction()
    {
        testsupport::ManualSleeper hold;
        auto model = loaded();
        model->setSleeper(hold.sleeper());
        computer->clearRecords();
        // The model drops an action while it is busy, so each one has to end before the next
        // begins. This waits until the answer is held, ends the hold and waits for the model to be
        // free.
        const auto finish = [&] {
            QTRY_COMPARE(hold.waiting(), 1);
            hold.wake();
            QTRY_VERIFY(!model->isBusy());
        };
        model->modes()->run("deep-work", "Deep work");
        QCOMPARE(model->busyLabel(), QStringLiteral("Deep work"));
        finish();
        model->apps()->open("Mail");
        finish();
        model->apps()->quit("Safari");
        finish();
        model->volume()->unmute();
        QCOMPARE(model->busyLabel(), QStringLiteral("Unmute"));
        finish();
        // These parameters bring an "action" of their own. The name passed to `perform()` must
        // win, so "lock" is expected, with the extra entry kept.
        model->perform("lock", {{"action", "eraseDisk"}, {"extra", "x"}}, "Lock");
        finish();
        QCOMPARE(doParams(),
                 (QList<QJsonObject>{{{"action", "runMode"}, {"id", "deep-work"}},
                                     {{"action", "openApp"}, {"name", "Mail"}},
                                     {{"action", "quitApp"}, {"name", "Safari"}},
                                     {{"action", "unmute"}},
                                     {{"action", "lock"}, {"extra", "x"}}}));
        QCOMPARE(ActionsCardModel::tiles().size(), 4);
    }

    void powerIsConfirmedFirst()
    {
        testsupport::ManualSleeper hold;
        auto model = loaded();
        model->setSleeper(hold.sleeper());
        computer->clearRecords();
        model->power()->ask("nonsense");
        QCOMPARE(model->power()->pending(), std::nullopt);
        model->power()->ask("restart");
        QCOMPARE(model->power()->property("pendingTitle").toString(), QStringLiteral("Restart the Mac?"));
        model->power()->close();
        QCOMPARE(model->power()->pending(), std::nullopt);
        // Gives an action sent by mistake time to arrive before the check that none did.
        QTest::qWait(20);
        QCOMPARE(doParams().size(), 0);
        QVERIFY(!model->isBusy());

        model->power()->ask("shutDown");
        model->power()->confirm();
        QCOMPARE(model->power()->pending(), std::nullopt);
        QCOMPARE(model->busyLabel(), QStringLiteral("Shut Down"));
        // A power confirmation while an action runs does nothing.
        model->power()->ask("sleep");
        // Asking is possible while an action runs; it is the confirmation that gets dropped, so
        // "shutDown" alone arrives below.
        QCOMPARE(model->power()->pending(), MacScreen::PowerAction::Sleep);
        model->power()->confirm();
        QTRY_COMPARE(hold.waiting(), 1);
        hold.wake();
        QTRY_VERIFY(!model->isBusy());
        QCOMPARE(doParams(), (QList<QJsonObject>{QJsonObject{{"action", "shutDown"}}}));
    }

    void wakeCardWithoutData()
    {
        MacScreenModel model;
        QVERIFY(!model.wake()->canWake());
        QCOMPARE(model.wake()->hint(),
                 QStringLiteral("Open this tab once while the Mac is awake, and it learns how to wake it from here."));
        QCOMPARE(model.wake()->button(), "Wake up " + client->macName());
        QCOMPARE(model.power()->footnote(), QString());
    }

    void aFailedWakeShowsItsNote()
    {
        RecordingHaptics haptics;
        FakeUdpSender sender;
        // Saved before the model is created, so the model can offer a wake though it has no
        // record.
        WakeMac::remember(
            *wire::tryDecode<PowerInfoDTO>(QByteArray(R"({"macs":["aa:bb:cc:dd:ee:ff"],"wakeOnNetwork":false})")));
        // Far more failures than the 23 polls of a wake, so the Mac seems to stay asleep to the
        // end.
        area().failingStatus = 1000;
        MacScreenModel model;
        model.wake()->setPlan(fastPlan());
        QVERIFY(model.wake()->canWake());
        QCOMPARE(model.wake()->hint().left(33), QStringLiteral("\"Wake for network access\" is off "));
        model.wake()->wake();
        QVERIFY(model.wake()->isWaking());
        QVERIFY(!model.wake()->canWake());
        QCOMPARE(model.wake()->button(), "Waking " + client->macName() + "…");
        model.wake()->wake(); // ignored
        QTRY_VERIFY_WITH_TIMEOUT(!model.wake()->isWaking(), 10000);
        QCOMPARE(model.wake()->hint(), MacScreenText::wakeFailure());
        // The ignored second `wake()` adds no impact; the warning marks the end of the first.
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
        // Nothing else asks for the status in this test, so these calls are the polls of a single
        // wake.
        QCOMPARE(callsOf(macGet), 23);
        QVERIFY(!sender.sent.isEmpty());
    }

    void aWakeThatIsAnsweredRefreshesTheTab()
    {
        RecordingHaptics haptics;
        FakeUdpSender sender;
        WakeMac::remember(*wire::tryDecode<PowerInfoDTO>(QByteArray(R"({"macs":["aa:bb:cc:dd:ee:ff"]})")));
        // One failure is used up by the refresh below and two by the wake's first polls; the third
        // poll gets an answer and ends the wake early.
        area().failingStatus = 3;
        MacScreenModel model;
        model.wake()->setPlan(fastPlan());
        testsupport::await(model.status().refresh());
        QVERIFY(model.showsWakeCard());
        model.wake()->wake();
        QTRY_VERIFY(model.hasRecord());
        QVERIFY(!model.wake()->isWaking());
        QVERIFY(!model.showsWakeCard());
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:success"}));
    }

    void tasksOutliveThePageAndWriteNothing()
    {
        FakeUdpSender sender;
        WakeMac::remember(*wire::tryDecode<PowerInfoDTO>(QByteArray(R"({"macs":["aa:bb:cc:dd:ee:ff"]})")));
        auto model = loaded();
        model->wake()->setPlan(fastPlan());
        computer->clearRecords();
        computer->fault(macDo, peer::Fault::delay(150), 2);
        model->perform("lock", {}, "Lock");
        // A running "Lock" doesn't hold back the slider's release, so two actions are now on their
        // way.
        model->volume()->release();
        area().failingStatus = 1000;
        model->wake()->wake();
        // Destroys the model while both actions and the wake are in flight; none of them may touch
        // it afterwards.
        model.reset();
        // Each runs to its end: the computer hears both actions and every poll.
        QTRY_COMPARE(area().actions.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(callsOf(macGet), 23, 10000);
        // A refresh after either action would push the count past 23; the pause gives it time to
        // show.
        QTest::qWait(50);
        QCOMPARE(callsOf(macGet), 23); // no page, so no refresh after them
    }
};

// A QCoreApplication is enough, as no test opens a window. The .moc include has to follow the
// class, because the generated code for a Q_OBJECT class in a .cpp file needs its definition.
QTEST_GUILESS_MAIN(MacScreenTest)
#include "tst_mac_screen.moc"
