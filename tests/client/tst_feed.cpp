#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/FakeScenePhase.h"
#include "support/ManualSleeper.h"
#include "support/RecordingHaptics.h"

#include "areas/TodayArea.h"

#include "client/Feed.h"
#include "client/Polling.h"
#include "wire/TodayRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using peer::Fault;
using peer::Outcome;
using namespace std::chrono_literals;

namespace {

const QString firstTask = QStringLiteral("T-101"); // first in the today fixture

bool firstTaskDone(const std::optional<TodayDTO> &today)
{
    return today && !today->tasks.isEmpty() && today->tasks.first().done;
}

JSONObject toggle(const QString &id)
{
    JSONObject params;
    params.emplace(QStringLiteral("id"), id);
    return params;
}

void flipFirstTask(TodayDTO &today)
{
    for (TaskDTO &task : today.tasks)
        if (task.id == firstTask) {
            task.done = !task.done;
            return;
        }
}

// The fixture's day with `count` tasks made from its first, each of its own id: a reply long enough
// to be read on the pool (LinkClient::readElsewhereFrom).
QJsonObject longDay(const QJsonValue &fixture, int count, bool firstDone = false)
{
    QJsonObject day = fixture.toObject();
    const QJsonObject first = day.value("tasks").toArray().first().toObject();
    QJsonArray tasks;
    for (int n = 0; n < count; ++n) {
        QJsonObject task = first;
        task.insert("id", QStringLiteral("T-%1").arg(n));
        task.insert("done", n == 0 && firstDone);
        tasks.append(task);
    }
    day.insert("tasks", tasks);
    return day;
}

// A feed whose reply has always come already: a refresh ends before it is awaited, and its
// record waits while the feed holds its first one.
class AnsweredFeed final : public FeedBase
{
public:
    AnsweredFeed() : FeedBase(QStringLiteral("today.get"), 60, 5) {}
    bool hasRecord() const override { return m_record; }

protected:
    QCoro::Task<void> refreshWith(CancelToken) override
    {
        if (!m_record && holdsFirstRecord())
            m_held = true;
        else
            setRecord();
        co_return;
    }
    QVariant valueVariant() const override { return m_record ? QVariant(1) : QVariant(); }
    void applyHeld() override
    {
        if (std::exchange(m_held, false))
            setRecord();
    }

private:
    void setRecord()
    {
        if (!std::exchange(m_record, true))
            emit valueChanged();
    }

    bool m_record = false;
    bool m_held = false;
};

} // namespace

class FeedTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stop(); }

    void aRefreshPublishesTheRecordOnce()
    {
        computer->area<peer::TodayArea>().pauseFocus(); // a running timer changes the day
        Feed<TodayDTO> feed("today.get", 3, 5);
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        QSignalSpy loaded(&feed, &FeedBase::hasLoadedChanged);
        testsupport::await(feed.refresh());
        QVERIFY(feed.value());
        QVERIFY(feed.hasLoaded());
        QCOMPARE(feed.value()->tasks.first().id, firstTask);
        QCOMPARE(feed.property("value").toMap().value("tasks").toList().first().toMap().value("title"),
                 feed.value()->tasks.first().title);
        testsupport::await(feed.refresh());
        QCOMPARE(values.count(), 1); // the same state again publishes nothing
        QCOMPARE(loaded.count(), 1);
    }

    void anOlderReplyNeverOverwritesANewerOne()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        computer->fault("today.get", Fault::delay(300));
        auto slow = feed.refresh(); // answers the state before the toggle, late
        QVERIFY(testsupport::await(feed.send("task.toggle", toggle(firstTask), 5)));
        QVERIFY(firstTaskDone(feed.value()));
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        testsupport::await(std::move(slow));
        QVERIFY(firstTaskDone(feed.value()));
        QCOMPARE(values.count(), 0);
    }

    void aLocalEditIsNotUndoneByAReplyInFlight()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        testsupport::await(feed.refresh());
        computer->fault("today.get", Fault::delay(300));
        auto slow = feed.refresh();
        feed.adjust(flipFirstTask);
        QVERIFY(firstTaskDone(feed.value()));
        testsupport::await(std::move(slow));
        QVERIFY(firstTaskDone(feed.value()));

        // A failure in flight during an edit sets no problem either.
        computer->fault("today.get", Fault{Fault::Kind::Status, 500, 300});
        auto failing = feed.refresh();
        feed.adjust(flipFirstTask);
        testsupport::await(std::move(failing));
        QVERIFY(!feed.problem());
    }

    void adjustingNothingRunsNoEdit()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        bool ran = false;
        feed.adjust([&](TodayDTO &) { ran = true; });
        QVERIFY(!ran);
        testsupport::await(feed.refresh());
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        feed.adjust([](TodayDTO &today) {
            today.tasks.append(today.tasks.first());
            today.tasks.removeLast();
        });
        QCOMPARE(values.count(), 0);
    }

    void problemsFollowTheNewestTicket()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        computer->fault("today.get", Fault::withStatus(500));
        testsupport::await(feed.refresh());
        QCOMPARE(feed.problem(), LinkFailure::garbled().userText());
        QVERIFY(feed.hasLoaded());
        QVERIFY(!feed.value());

        QSignalSpy problems(&feed, &FeedBase::problemChanged);
        computer->fault("today.get", Fault::withStatus(500));
        testsupport::await(feed.refresh());
        QCOMPARE(problems.count(), 0); // the same text again is not published

        // A: late success. B: newer success. C: newer failure. A arrives stale, yet clears it.
        computer->fault("today.get", Fault::delay(400));
        auto late = feed.refresh();
        testsupport::await(feed.refresh());
        QVERIFY(!feed.problem());
        computer->fault("today.get", Fault::withStatus(500));
        testsupport::await(feed.refresh());
        QVERIFY(feed.problem());
        testsupport::await(std::move(late));
        QVERIFY(!feed.problem());

        // A failure whose ticket was overtaken by an accepted reply sets nothing.
        computer->fault("today.get", Fault{Fault::Kind::Status, 500, 300});
        auto failing = feed.refresh();
        testsupport::await(feed.refresh());
        testsupport::await(std::move(failing));
        QVERIFY(!feed.problem());
    }

    void aRefreshWhoseRequestWasAlreadyDoneIsNoFailure()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        computer->answer("today.get", Outcome::refusal(QStringLiteral("Seen that one."), QStringLiteral("duplicate")));
        testsupport::await(feed.refresh());
        QVERIFY(!feed.problem());
        QVERIFY(feed.hasLoaded());
    }

    void sendingActions()
    {
        RecordingHaptics haptics;
        Feed<TodayDTO> feed("today.get", 3, 5);
        testsupport::await(feed.refresh());

        computer->answer("task.delete", Outcome::refusal(QStringLiteral("No such task.")));
        QSignalSpy notices(&feed, &FeedBase::noticeChanged);
        QVERIFY(!testsupport::await(feed.send("task.delete", toggle("zz"), 5)));
        QVERIFY(!testsupport::await(feed.send("task.delete", toggle("zz"), 5)));
        QCOMPARE(feed.notice(), "No such task.");
        QCOMPARE(notices.count(), 2); // told both times, though the text is the same
        QCOMPARE(haptics.played, (QList<QString>{"notice:warning", "notice:warning"}));
        QCOMPARE(callsOf("today.get"), 3); // each failed action refreshed

        haptics.played.clear();
        computer->answer("habit.toggle", Outcome::refusal(std::nullopt, QStringLiteral("duplicate")));
        QVERIFY(testsupport::await(feed.send("habit.toggle", toggle("H-1"), 5)));
        QCOMPARE(notices.count(), 2);
        QVERIFY(haptics.played.isEmpty());
        QCOMPARE(callsOf("today.get"), 4);
    }

    void aSendCancelledWithItsFeedChangesNothing()
    {
        RecordingHaptics haptics;
        auto feed = std::make_unique<Feed<TodayDTO>>("today.get", 3, 5);
        computer->fault("task.toggle", Fault::delay(300));
        auto sending = feed->send("task.toggle", toggle(firstTask), 5);
        feed.reset();
        QVERIFY(!testsupport::await(std::move(sending)));
        QVERIFY(haptics.played.isEmpty());
    }

    void stoppingCancelsTheRefreshInFlight()
    {
        testsupport::ManualSleeper sleeper;
        Feed<TodayDTO> feed("today.get", 3, 5);
        feed.setSleeper(sleeper.sleeper());
        computer->fault("today.get", Fault::delay(300));
        feed.start();
        QTRY_COMPARE(callsOf("today.get"), 1);
        feed.stop();
        // Once the computer has answered a later call that it holds longer, the stopped refresh's
        // answer has come and gone.
        computer->fault("barrier", Fault::delay(400));
        QCOMPARE(waitSettled(client->call<JSONValue>("barrier", {}, 5)).kind(), "rejected");
        QVERIFY(!feed.value());
        QVERIFY(!feed.hasLoaded());
        QVERIFY(!feed.problem());
        QVERIFY(sleeper.asked().isEmpty()); // the loop ended without a sleep
    }

    void theLoopSleepsAfterEachRefresh()
    {
        testsupport::ManualSleeper sleeper;
        Feed<TodayDTO> feed("today.get", 0.2, 5); // under the minimum: sleeps 0.5 s
        feed.setSleeper(sleeper.sleeper());
        qsizetype sleepsBeforeFirstCall = -1;
        computer->handle("today.get", [&](const peer::Call &) {
            if (sleepsBeforeFirstCall < 0)
                sleepsBeforeFirstCall = sleeper.asked().size();
            return Outcome::success(*computer->fixture("today.get"));
        });
        feed.start();
        feed.start(); // a second start makes no second loop
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(sleepsBeforeFirstCall, 0); // the first refresh at once
        QCOMPARE(callsOf("today.get"), 1);
        QVERIFY(feed.value());

        QVERIFY(sleeper.wake());
        QTRY_COMPARE(sleeper.asked().size(), 2); // refreshed, then asleep again
        QCOMPARE(callsOf("today.get"), 2);
        QCOMPARE(sleeper.waiting(), 1);

        // Stopping ends the sleep in progress, and with it the loop.
        feed.stop();
        QTRY_COMPARE(sleeper.cancelled(), 1);
        QCOMPARE(sleeper.asked(), (QList<std::chrono::milliseconds>{500ms, 500ms}));
        QCOMPARE(callsOf("today.get"), 2);

        // A new start polls at once, with a loop of its own.
        feed.start();
        QTRY_COMPARE(sleeper.waiting(), 1);
        QCOMPARE(callsOf("today.get"), 3);
        feed.stop();
    }

    void aPullHoldsUntilItsRefreshEnds()
    {
        Feed<TodayDTO> feed("today.get", 3, 5);
        QSignalSpy reloading(&feed, &FeedBase::reloadingChanged);
        computer->fault("today.get", Fault::delay(300));
        feed.reload();
        QVERIFY(feed.isReloading());
        feed.reload(); // a second pull while the first runs asks for nothing more
        QTest::qWait(150);
        QVERIFY(feed.isReloading());
        QTRY_VERIFY(!feed.isReloading());
        QVERIFY(feed.value()); // it ended when its reply was in
        QCOMPARE(reloading.count(), 2);
        QCOMPARE(callsOf("today.get"), 1);

        // A failed pull ends too, and a pull cancelled with its feed touches nothing.
        computer->fault("today.get", Fault::withStatus(500));
        feed.reload();
        QTRY_VERIFY(!feed.isReloading());
        QVERIFY(feed.problem());
        auto gone = std::make_unique<Feed<TodayDTO>>("today.get", 3, 5);
        computer->fault("today.get", Fault::delay(200));
        gone->reload();
        gone.reset();
        QTest::qWait(300);
    }

    void sleepTimes_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("0.2") << 0.2 << qint64(500);
        QTest::newRow("0") << 0.0 << qint64(500);
        QTest::newRow("negative") << -3.0 << qint64(500);
        QTest::newRow("3") << 3.0 << qint64(3000);
        QTest::newRow("not a number") << std::nan("") << qint64(500);
        QTest::newRow("infinite") << HUGE_VAL << qint64(86400000);
        QTest::newRow("huge") << 1e300 << qint64(86400000);
    }

    void sleepTimes()
    {
        QFETCH(double, interval);
        QFETCH(qint64, ms);
        QCOMPARE(FeedBase::sleepTime(interval).count(), ms);
    }

    void pollingRunsTheFeedWhileOnViewAndActive()
    {
        FakeScenePhase phase(platform::ScenePhase::Phase::Inactive);
        Feed<TodayDTO> feed("today.get", 60, 5);
        PollingControl polling;
        polling.setFeed(&feed);
        polling.setShown(true); // on view while the scene is inactive: nothing yet
        QVERIFY(!feed.isPolling());
        phase.setPhase(platform::ScenePhase::Phase::Active);
        QVERIFY(feed.isPolling());
        QTRY_COMPARE(callsOf("today.get"), 1);

        phase.setPhase(platform::ScenePhase::Phase::Inactive);
        QVERIFY(!feed.isPolling());
        phase.setPhase(platform::ScenePhase::Phase::Active); // back: refreshes at once
        QTRY_COMPARE(callsOf("today.get"), 2);

        polling.setShown(false);
        QVERIFY(!feed.isPolling());
        phase.setPhase(platform::ScenePhase::Phase::Background);
        phase.setPhase(platform::ScenePhase::Phase::Active); // active while off view: stays stopped
        QVERIFY(!feed.isPolling());
        polling.setShown(true);
        QVERIFY(feed.isPolling());
    }

    // In a window that draws, a page that starts polling without a record takes its first record
    // only once the frame that shows it is out, or at once when polling stops or the window stops
    // drawing, whichever comes first; without a window, or with a record already, it never waits.
    void theFirstRecordWaitsForTheFrame_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("the frame is out") << "frame";
        QTest::newRow("the page is left") << "left";
        QTest::newRow("the window no longer draws") << "undrawn";
        QTest::newRow("the scene goes inactive") << "inactive";
        QTest::newRow("the feed is replaced") << "replaced";
    }

    void theFirstRecordWaitsForTheFrame()
    {
        QFETCH(QString, ending);
        FakeScenePhase phase;
        Feed<TodayDTO> feed("today.get", 60, 5);
        Feed<TodayDTO> other("today.get", 60, 5);
        PollingControl polling;
        polling.setDrawn(true);
        polling.setFeed(&feed);
        polling.setShown(true);
        QVERIFY(polling.isHolding());
        QTRY_COMPARE(callsOf("today.get"), 1);
        letExchangesEnd();
        QVERIFY(!feed.hasRecord());
        QVERIFY(!feed.hasLoaded());

        QSignalSpy values(&feed, &FeedBase::valueChanged);
        if (ending == "frame")
            polling.frameShown();
        else if (ending == "left")
            polling.setShown(false);
        else if (ending == "undrawn")
            polling.setDrawn(false);
        else if (ending == "inactive")
            phase.setPhase(platform::ScenePhase::Phase::Inactive);
        else
            polling.setFeed(&other);
        QCOMPARE(polling.isHolding(), ending == "replaced"); // the new feed's own first record
        QVERIFY(feed.hasRecord());
        QVERIFY(feed.hasLoaded());
        QCOMPARE(values.count(), 1);
        QCOMPARE(feed.value()->tasks.first().id, firstTask);
        polling.frameShown(); // nothing more to give
        QCOMPARE(values.count(), 1);

        if (ending == "frame") {
            // Started again with its record, the feed never waits.
            polling.setShown(false);
            polling.setShown(true);
            QVERIFY(!polling.isHolding());
        }
    }

    // A reply that has come already, read as the feed starts, waits for the frame all the same.
    void aRecordThatHasComeAlreadyWaitsForTheFrame()
    {
        FakeScenePhase phase;
        AnsweredFeed feed;
        PollingControl polling;
        polling.setDrawn(true);
        polling.setFeed(&feed);
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        polling.setShown(true);
        QVERIFY(feed.isPolling());
        QVERIFY(polling.isHolding());
        QVERIFY(!feed.hasRecord());
        QCOMPARE(values.count(), 0);
        polling.frameShown();
        QVERIFY(feed.hasRecord());
        QCOMPARE(values.count(), 1);
        QVERIFY(!polling.isHolding());
        polling.setShown(false);
    }

    void theFirstRecordComesAtOnceOutsideAWindow()
    {
        FakeScenePhase phase;
        Feed<TodayDTO> feed("today.get", 60, 5);
        PollingControl polling;
        polling.setFeed(&feed);
        polling.setShown(true);
        QVERIFY(!polling.isHolding());
        QTRY_VERIFY(feed.hasRecord());
    }

    // An action's reply that comes while the first poll's record is held back is newer: the held
    // record, older, is dropped when the frame is out.
    void aHeldRecordNeverUndoesANewerAction()
    {
        FakeScenePhase phase;
        Feed<TodayDTO> feed("today.get", 60, 5);
        PollingControl polling;
        polling.setDrawn(true);
        polling.setFeed(&feed);
        polling.setShown(true);
        QTRY_COMPARE(callsOf("today.get"), 1);
        letExchangesEnd();
        QVERIFY(!feed.hasRecord());
        QVERIFY(testsupport::await(feed.send("task.toggle", toggle(firstTask), 5)));
        QVERIFY(firstTaskDone(feed.value()));
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        polling.frameShown();
        QVERIFY(firstTaskDone(feed.value()));
        QCOMPARE(values.count(), 0);
    }

    void pollingShowsTheNoticeUntilDismissed()
    {
        FakeScenePhase phase;
        Feed<TodayDTO> feed("today.get", 60, 5);
        PollingControl polling;
        polling.setFeed(&feed);
        QSignalSpy alerts(&polling, &PollingControl::alertChanged);
        computer->answer("task.add", Outcome::refusal(QStringLiteral("The list is full.")));
        QVERIFY(!testsupport::await(feed.send("task.add", {}, 5)));
        QVERIFY(polling.isAlertShown());
        QCOMPARE(polling.alertTitle(), "That didn't go through");
        QCOMPARE(polling.alertMessage(), "The list is full.");
        polling.dismissAlert();
        QVERIFY(!polling.isAlertShown());
        QVERIFY(!feed.notice());
        QVERIFY(alerts.count() >= 2);
    }

    // The answer of the refresh in flight comes back just as the feed stops (the client is told
    // the computer was reached again, and the screen goes away): it counts as any refresh's.
    void aStoppedFeedTakesTheAnswerInFlight()
    {
        computer->fault("today.get", Fault::withStatus(401));
        QCOMPARE(waitSettled(client->call<JSONValue>("today.get", {}, 5)).kind(), "refused");
        testsupport::ManualSleeper sleeper;
        Feed<TodayDTO> feed("today.get", 3, 5);
        feed.setSleeper(sleeper.sleeper());
        connect(client.get(), &LinkClient::reachChanged, &feed, [&] { feed.stop(); });
        feed.start();
        QTRY_VERIFY(feed.hasLoaded());
        QVERIFY(feed.value());
        QVERIFY(!feed.isPolling());
        QVERIFY(sleeper.asked().isEmpty());
    }

    // The page that sent an action closes while the computer is still answering: the action
    // runs to its end, and its reply goes nowhere.
    void anActionOutlivesItsFeed()
    {
        auto feed = std::make_unique<Feed<TodayDTO>>("today.get", 3, 5);
        testsupport::await(feed->refresh());
        const bool wasDone = firstTaskDone(feed->value());
        computer->fault("task.toggle", Fault::delay(600));
        auto sending = feed->send("task.toggle", toggle(firstTask), 5);
        QTRY_COMPARE(callsOf("task.toggle"), 1);
        feed.reset();
        QTest::qWait(100);
        QVERIFY(!sending.isReady());
        QCOMPARE(testsupport::await(std::move(sending)), false);
        QCOMPARE(client->reach(), LinkClient::Reach::Connected);
        Feed<TodayDTO> reopened("today.get", 3, 5);
        testsupport::await(reopened.refresh());
        QCOMPARE(firstTaskDone(reopened.value()), !wasDone);
    }
    void aPollGivenTheLastDigestReadsNothing()
    {
        const QJsonObject day = longDay(*computer->fixture("today.get"), 2000);
        computer->handle("today.get", [&](const peer::Call &) { return Outcome::success(day); });
        LinkClient &link = LinkClient::shared();
        const auto first = testsupport::await(link.poll<TodayDTO>("today.get", {}, 5, {}, {}));
        QVERIFY(first.record && !first.same);
        QCOMPARE(first.record->tasks.size(), 2000);
        QVERIFY(!first.digest.isEmpty());
        const auto again = testsupport::await(link.poll<TodayDTO>("today.get", {}, 5, {}, first.digest));
        QVERIFY(again.same && !again.record);
        QCOMPARE(again.digest, first.digest);
        // Another digest is read in full; a short reply has none.
        const auto other = testsupport::await(link.poll<TodayDTO>("today.get", {}, 5, {}, "other"));
        QVERIFY(other.record && !other.same);
        QCOMPARE(other.digest, first.digest);
        computer->handle("today.get",
                         [&](const peer::Call &) { return Outcome::success(*computer->fixture("today.get")); });
        const auto short_ = testsupport::await(link.poll<TodayDTO>("today.get", {}, 5, {}, first.digest));
        QVERIFY(short_.record && !short_.same && short_.digest.isEmpty());
    }

    void aLongReplyLikeTheLastIsTheSameRecordAgain()
    {
        const QJsonObject day = longDay(*computer->fixture("today.get"), 2000);
        QVERIFY(QJsonDocument(day).toJson(QJsonDocument::Compact).size() >= LinkClient::readElsewhereFrom);
        bool firstDone = false;
        computer->handle("today.get", [&](const peer::Call &) {
            return Outcome::success(firstDone ? longDay(day, 2000, true) : day);
        });
        Feed<TodayDTO> feed("today.get", 3, 5);
        QSignalSpy values(&feed, &FeedBase::valueChanged);
        testsupport::await(feed.refresh());
        QCOMPARE(values.count(), 1);
        QCOMPARE(feed.value()->tasks.size(), 2000);
        const TaskDTO *rows = feed.value()->tasks.constData();

        // Polled again: the record kept is the one the first reply made, and the poll counts.
        computer->fault("today.get", Fault::withStatus(500));
        testsupport::await(feed.refresh());
        QVERIFY(feed.problem());
        testsupport::await(feed.refresh());
        QVERIFY(!feed.problem());
        QCOMPARE(values.count(), 1);
        QCOMPARE(feed.value()->tasks.constData(), rows);

        // A local edit is undone by the next poll's record, the same text as before.
        feed.adjust([](TodayDTO &today) { today.tasks.first().done = true; });
        QVERIFY(feed.value()->tasks.first().done);
        testsupport::await(feed.refresh());
        QVERIFY(!feed.value()->tasks.first().done);
        QCOMPARE(values.count(), 3);

        // A changed day is read.
        firstDone = true;
        testsupport::await(feed.refresh());
        QVERIFY(feed.value()->tasks.first().done);
        QCOMPARE(values.count(), 4);
    }

    // A poll whose reply differs is read beside the record held: a list all of whose rows are as
    // they were stays the list held, and a changed row leaves the others' texts shared.
    void aLongReplyThatDiffersSharesWhatStaysTheSame()
    {
        QJsonObject day = longDay(*computer->fixture("today.get"), 2000);
        computer->handle("today.get", [&](const peer::Call &) { return Outcome::success(day); });
        Feed<TodayDTO> feed("today.get", 3, 5);
        testsupport::await(feed.refresh());
        const TodayDTO first = *feed.value();
        QCOMPARE(first.tasks.size(), 2000);

        day.insert("unread", 7);
        testsupport::await(feed.refresh());
        QCOMPARE(feed.value()->unread.value_or(-1), 7);
        QCOMPARE(feed.value()->tasks.constData(), first.tasks.constData());
        QCOMPARE(feed.value()->habits.constData(), first.habits.constData());

        day = longDay(day, 2000, true);
        testsupport::await(feed.refresh());
        const TodayDTO &changed = *feed.value();
        QVERIFY(changed.tasks.first().done);
        QVERIFY(changed.tasks.constData() != first.tasks.constData());
        QCOMPARE(changed.tasks.size(), 2000);
        QVERIFY(!changed.tasks.at(1).done);
        QCOMPARE(changed.tasks.at(1).title.constData(), first.tasks.at(1).title.constData());
        QCOMPARE(changed.tasks.first().title.constData(), first.tasks.first().title.constData());
        QCOMPARE(changed.tasks.last().id.constData(), first.tasks.last().id.constData());
    }

    void aLongReplyLikeTheLastGivesItsRecordBackAfterAnOlderTicket()
    {
        // The day stays as it is; the action's reply says otherwise, and a poll sent after the
        // action, answered after it, gives the day back.
        const QJsonObject day = longDay(*computer->fixture("today.get"), 2000);
        computer->handle("today.get", [&](const peer::Call &) { return Outcome::success(day); });
        computer->handle("task.toggle", [&](const peer::Call &) { return Outcome::success(longDay(day, 2000, true)); });
        Feed<TodayDTO> feed("today.get", 3, 5);
        testsupport::await(feed.refresh());
        QVERIFY(!feed.value()->tasks.first().done);
        computer->fault("task.toggle", Fault::delay(200));
        auto action = feed.send("task.toggle", toggle("T-0"), 5);
        computer->fault("today.get", Fault::delay(500));
        auto poll = feed.refresh();
        QVERIFY(testsupport::await(std::move(action)));
        QVERIFY(feed.value()->tasks.first().done);
        testsupport::await(std::move(poll));
        QVERIFY(!feed.value()->tasks.first().done);
        QCOMPARE(callsOf("today.get"), 3); // the poll's text, like the first, read again in full
    }
};

QTEST_GUILESS_MAIN(FeedTest)
#include "tst_feed.moc"
