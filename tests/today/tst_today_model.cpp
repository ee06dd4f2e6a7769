/*
 * Runs the today model against a test computer and checks both what a screen would read from it
 * and what reaches the computer. A refresh of the feed loads the day's record, and the header,
 * cards and rows are worked out from that record, the model's clock and the look name. Toggling a
 * task or habit edits the local record at once, while adding, deleting and completing wait for the
 * reply. Delays and failures set on the computer open the gaps in which the tests look at the
 * state between a tap and its reply.
 */
#include "support/Await.h"
#include "support/ClientFixture.h"
#include "support/RecordingHaptics.h"

#include "areas/TodayArea.h"
#include "kit/AppLook.h"
#include "platform/Defaults.h"
#include "today/TodayModel.h"
#include "today/TodayText.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

using peer::Fault;
using peer::Outcome;

namespace {

const QString firstTask = QStringLiteral("T-101"); // open, in the today fixture

// Needs a loaded record, since today() is followed unchecked. Null means that the id is not in the
// record, which the delete test relies on.
const TaskDTO *taskOf(const TodayModel &model, const QString &id)
{
    for (const TaskDTO &task : model.today()->tasks)
        if (task.id == id)
            return &task;
    return nullptr;
}

QList<QString> titles(const TodayModel &model)
{
    QList<QString> out;
    for (const TaskDTO &task : model.today()->tasks)
        out << task.title;
    return out;
}

// The change signal of the model's property `name`.
QMetaMethod notifierOf(const char *name)
{
    // An unknown name gives index -1 and an invalid signal, so a spy on it counts nothing and the
    // count checks fail.
    const QMetaObject &meta = TodayModel::staticMetaObject;
    return meta.property(meta.indexOfProperty(name)).notifySignal();
}

} // namespace

class TodayModelTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

private slots:
    // The expected dates are in English with the month before the day. QLocale() picks this
    // default up, also where a test builds its own expected time.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<TodayModel>();
        // 20:15 is past six, which is why tests that leave this clock alone expect "Good evening".
        model->setClock([] { return QDateTime(QDate(2024, 12, 19), QTime(20, 15)); });
    }

    void cleanup()
    {
        model.reset();
        stop();
    }

    void theHeaderAndCardsReadTheRecord()
    {
        QVERIFY(!model->hasRecord());
        QCOMPARE(model->tasksTrailing(), QString());
        testsupport::await(model->feed().refresh());
        QVERIFY(model->hasRecord());
        QCOMPARE(model->dateLine(), "Thursday, December 19");
        QCOMPARE(model->greeting(), "Good evening, Alex");
        QCOMPARE(model->weatherText(), "12° light rain in Manchester");
        QCOMPARE(model->weatherSymbol(), "cloud.drizzle.fill");
        QCOMPARE(model->unreadText(), "2 unread");
        QVERIFY(model->nowPlayingShown());
        QCOMPARE(model->nowPlaying(), "Nils Frahm – Says");
        // The two cards count in opposite ways: tasks still open, 2 of the 3 rows, but habits
        // already done, 1 of 2.
        QCOMPARE(model->tasksTrailing(), "2 left");
        QCOMPARE(model->habitsTrailing(), "1 of 2");
        QVERIFY(model->agendaShown());

        // The rows, from the fields a list row holds.
        QStringList dueLines;
        QList<bool> stars;
        for (const TaskDTO &task : model->today()->tasks) {
            dueLines << model->dueLine(task.overdue, task.due);
            stars << model->showsStar(task.priority, task.done);
        }
        QCOMPARE(dueLines, (QStringList{"Due yesterday 17:00", "", ""}));
        QCOMPARE(stars, (QList<bool>{true, false, false}));
        const auto &habits = model->today()->habits;
        QVERIFY(model->showsStreak(habits.at(0).streak));
        QVERIFY(!model->showsStreak(habits.at(1).streak));
        const auto &events = model->today()->events;
        // An all-day event does not show its start. The other expected time is worked out in the
        // machine's own time zone, so the check does not depend on where it runs.
        QCOMPARE(model->eventTime(events.at(1).start, events.at(1).allDay), "All day");
        QCOMPARE(model->eventTime(events.at(0).start, events.at(0).allDay),
                 QLocale().toString(QDateTime::fromSecsSinceEpoch(qint64(events.at(0).start)).time(),
                                    QLocale::ShortFormat));

        // "look.name" is read at every draw.
        platform::standardDefaults()->setValue(QStringLiteral("look.name"), QStringLiteral("Ann"));
        QCOMPARE(model->greeting(), "Good evening, Ann");
        // A stored name of blanks still counts as set: the greeting then has no name at all and
        // does not fall back to the one in the record.
        platform::standardDefaults()->setValue(QStringLiteral("look.name"), QStringLiteral("  "));
        QCOMPARE(model->greeting(), "Good evening");
    }

    // The greeting turns at noon and at six, the date at midnight, whether or not a record comes.
    void theHeaderTurnsWithTheClock_data()
    {
        QTest::addColumn<QTime>("before");
        QTest::addColumn<int>("untilTurn"); // ms
        QTest::addColumn<QStringList>("after"); // date line, greeting
        QTest::newRow("noon") << QTime(11, 59, 59) << 1000
                              << QStringList{"Thursday, December 19", "Good afternoon, Alex"};
        QTest::newRow("evening") << QTime(17, 30) << 30 * 60 * 1000
                                 << QStringList{"Thursday, December 19", "Good evening, Alex"};
        QTest::newRow("midnight") << QTime(23, 59, 30) << 30 * 1000
                                  << QStringList{"Friday, December 20", "Good morning, Alex"};
    }

    void theHeaderTurnsWithTheClock()
    {
        QFETCH(QTime, before);
        QFETCH(int, untilTurn);
        QFETCH(QStringList, after);
        testsupport::await(model->feed().refresh());
        // Shared because the model keeps the lambda until cleanup(), when this function's locals
        // are gone. It also lets the test move the time later without setting a new clock.
        auto now = std::make_shared<QDateTime>(QDate(2024, 12, 19), before);
        // Setting the clock has to arm the timer by the new time: the interval is checked below
        // with no refresh in between.
        model->setClock([now] { return *now; });
        auto *turn = model->findChild<QTimer *>(QStringLiteral("headerTurn"));
        QVERIFY(turn);
        QVERIFY(turn->isActive());
        QCOMPARE(turn->interval(), untilTurn);

        QSignalSpy dateLine(model.get(), notifierOf("dateLine"));
        QSignalSpy greeting(model.get(), notifierOf("greeting"));
        *now = now->addMSecs(untilTurn);
        // Fires the timer by hand, as the evening row would otherwise wait half an hour. The time
        // was moved first, because the model reads its clock when the timer fires.
        QVERIFY(QMetaObject::invokeMethod(turn, "timeout"));
        // One signal of each kind is expected at each turn, even at noon and at six, when the date
        // line keeps its text.
        QCOMPARE(dateLine.size(), 1);
        QCOMPARE(greeting.size(), 1);
        QCOMPARE((QStringList{model->dateLine(), model->greeting()}), after);
        // Armed for the turn after.
        QVERIFY(turn->isActive());
        // At the moment of a turn, nextTurn must give the one after it; the same moment would mean
        // an interval of 0 and a timer firing again at once. Noon to six and six to midnight are 6
        // hours, 21600000 ms, and midnight to noon is 12, so 6 is the least.
        QCOMPARE(turn->interval(), int(now->msecsTo(TodayText::nextTurn(*now))));
        QVERIFY(turn->interval() >= 6 * 3600 * 1000);
    }

    // setName makes the greeting signal at once. An empty name brings back the one from the
    // record, and also leaves the shared look without a name at the end.
    void theGreetingFollowsTheLookName()
    {
        testsupport::await(model->feed().refresh());
        QSignalSpy greeting(model.get(), notifierOf("greeting"));
        AppLook::shared().setName(QStringLiteral("Ann"));
        QCOMPARE(greeting.size(), 1);
        QCOMPARE(model->greeting(), "Good evening, Ann");
        AppLook::shared().setName(QString());
        QCOMPARE(greeting.size(), 2);
        QCOMPARE(model->greeting(), "Good evening, Alex");
    }

    void aSparseDayShowsLess()
    {
        // A reference into the computer's own day: the edits take effect there and reach the model
        // with the next refresh.
        auto &today = computer->area<peer::TodayArea>().today;
        today = QJsonDocument::fromJson(testsupport::fixture("today.get-minimal.json")).object();
        today.insert(QStringLiteral("nowPlaying"), QString());
        today.insert(QStringLiteral("unread"), 0);
        today.insert(QStringLiteral("calendarConnected"), false);
        today.insert(QStringLiteral("reminders"), QJsonArray());
        today.insert(QStringLiteral("tasks"), QJsonArray());
        today.insert(QStringLiteral("habits"), QJsonArray());
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->greeting(), "Good evening");
        QVERIFY(!model->weatherShown());
        QCOMPARE(model->weatherText(), QString());
        QCOMPARE(model->unreadText(), QString());
        QVERIFY(model->nowPlayingShown()); // present though empty: the note alone
        QCOMPARE(model->nowPlaying(), QString());
        QCOMPARE(model->tasksTrailing(), QString());
        QCOMPARE(model->habitsTrailing(), QString());
        QVERIFY(!model->agendaShown()); // events alone, with no calendar, show no agenda

        // Only a missing key hides the card; the empty text above did not.
        today.remove(QStringLiteral("nowPlaying"));
        testsupport::await(model->feed().refresh());
        QVERIFY(!model->nowPlayingShown());
    }

    void aTapShowsAtOnceAndAPollInFlightIsDropped()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        // The delays set the order: the poll, started before the tap, is answered at about 300 ms,
        // while the toggle stays out until 600. Taking the poll's older day would show the task as
        // open again.
        computer->fault("today.get", Fault::delay(300)); // answers the day before the tap, late
        computer->fault("task.toggle", Fault::delay(600));
        auto poll = model->feed().refresh();
        QSignalSpy changes(model.get(), &TodayModel::changed);
        model->toggleTask(firstTask);
        QVERIFY(taskOf(*model, firstTask)->done); // before any reply
        QCOMPARE(model->tasksTrailing(), "1 left");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(haptics.played, QList<QString>{"impact:light"});
        testsupport::await(std::move(poll));
        QVERIFY(taskOf(*model, firstTask)->done); // the stale poll changed nothing
        QCOMPARE(changes.count(), 1);
        QTRY_COMPARE(callsOf("task.toggle"), 1);
        QCOMPARE(computer->calls("task.toggle").first().params, (QJsonObject{{"id", firstTask}}));
        QTest::qWait(700);
        QVERIFY(taskOf(*model, firstTask)->done);
        QVERIFY(!model->feed().notice());
    }

    // The refusal's text becomes the feed's notice, and the local edit made at the tap gives way
    // to what the computer holds. The warning comes after the tap's own impact.
    void aRefusedToggleWarnsAndBringsTheComputersStateBack()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        computer->answer("task.toggle", Outcome::refusal(QStringLiteral("The list is locked.")));
        model->toggleTask(firstTask);
        QVERIFY(taskOf(*model, firstTask)->done);
        QTRY_COMPARE(model->feed().notice(), "The list is locked.");
        QTRY_VERIFY(!taskOf(*model, firstTask)->done);
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "notice:warning"}));
    }

    // The request carries only the id and not the wanted state, so both must be sent for the task
    // to go from open to done and back. Merging them into one would leave it done on the computer.
    void twoQuickTapsSendTwoToggles()
    {
        testsupport::await(model->feed().refresh());
        computer->fault("task.toggle", Fault::delay(200), 2);
        model->toggleTask(firstTask);
        model->toggleTask(firstTask);
        QVERIFY(!taskOf(*model, firstTask)->done); // flipped twice at once
        QTRY_COMPARE(callsOf("task.toggle"), 2);
        QTest::qWait(400);
        QVERIFY(!taskOf(*model, firstTask)->done);
        QCOMPARE(computer->calls("task.toggle").last().params, (QJsonObject{{"id", firstTask}}));
    }

    void habitsFlipAtOnceAndRemindersWaitForTheReply()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        model->toggleHabit(QStringLiteral("H-1"));
        QVERIFY(model->today()->habits.first().done);
        QCOMPARE(model->habitsTrailing(), "2 of 2");
        QTRY_COMPARE(callsOf("habit.toggle"), 1);

        // Holds the reply back so that the reminder can be seen still in the list after the call.
        // The impact is played for this tap as well.
        computer->fault("reminder.complete", Fault::delay(300));
        model->completeReminder(QStringLiteral("R-1"));
        QCOMPARE(model->today()->reminders.size(), 1); // no local edit
        QTRY_COMPARE(model->today()->reminders.size(), 0);
        QCOMPARE(computer->calls("reminder.complete").first().params, (QJsonObject{{"id", "R-1"}}));
        QCOMPARE(haptics.played, (QList<QString>{"impact:light", "impact:light"}));
    }

    void anIdTheRecordLacksIsStillSent()
    {
        testsupport::await(model->feed().refresh());
        QSignalSpy changes(model.get(), &TodayModel::changed);
        model->toggleHabit(QStringLiteral("H-gone"));
        // Checked before the event loop runs again, so a signal could only come from a local edit,
        // and the record has no such habit to edit.
        QCOMPARE(changes.count(), 0);
        QTRY_COMPARE(callsOf("habit.toggle"), 1);
        QCOMPARE(computer->calls("habit.toggle").first().params, (QJsonObject{{"id", "H-gone"}}));
        QTRY_VERIFY(model->feed().notice()); // the computer decides
    }

    void addingATask_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("blanks and a line break around") << "  Buy milk\n"
                                                        << "Buy milk";
        QTest::newRow("inner spaces kept") << "\tCall  mum "
                                           << "Call  mum";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("line breaks only") << "\n\r\n"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    // Blanks are cut from the ends only. If text remains, the field empties at once but the list
    // grows only later, through the computer. If none remains, nothing is sent.
    void addingATask()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        const auto before = titles(*model);
        model->setNewTask(typed);
        model->addTask();
        QCOMPARE(titles(*model), before); // nothing is added locally
        if (sent.isEmpty()) {
            QCOMPARE(model->newTask(), typed); // the field keeps what was typed
            // Gives a request sent by mistake time to arrive before the calls are counted.
            QTest::qWait(200);
            QCOMPARE(callsOf("task.add"), 0);
            return;
        }
        QCOMPARE(model->newTask(), QString());
        QTRY_COMPARE(titles(*model).size(), before.size() + 1);
        QCOMPARE(titles(*model).last(), sent);
        QCOMPARE(computer->calls("task.add").first().params, (QJsonObject{{"title", sent}}));
        QVERIFY(haptics.played.isEmpty());
    }

    void aFailedAddPutsTheTitleBackUnlessTheFieldIsInUse()
    {
        testsupport::await(model->feed().refresh());
        computer->fault("task.add", Fault::withStatus(500));
        model->setNewTask(QStringLiteral(" Buy milk "));
        model->addTask();
        QTRY_COMPARE(model->newTask(), "Buy milk");

        computer->fault("task.add", Fault{Fault::Kind::Status, 500, 200});
        // Called directly because its task can be awaited, which tells the test when the add has
        // ended. It sends the title that the first failure put back, trimmed, into the field.
        QCoro::Task<void> adding = model->sendNewTask();
        QCOMPARE(model->newTask(), QString());
        // Stands for typing while the add is still out; the failed title must not overwrite it.
        model->setNewTask(QStringLiteral("Call mum"));
        // The refresh after the failure ends the add; only then is the field looked at.
        testsupport::await(std::move(adding));
        QVERIFY(model->feed().notice());
        QCOMPARE(model->newTask(), "Call mum");
    }

    // The delay keeps the reply out until the task has been seen still in the list. Unlike a
    // toggle, a delete plays no haptics.
    void deletingATaskWaitsForTheReply()
    {
        RecordingHaptics haptics;
        testsupport::await(model->feed().refresh());
        computer->fault("task.delete", Fault::delay(200));
        model->deleteTask(firstTask);
        QVERIFY(taskOf(*model, firstTask));
        QTRY_VERIFY(!taskOf(*model, firstTask));
        QCOMPARE(computer->calls("task.delete").first().params, (QJsonObject{{"id", firstTask}}));
        QCOMPARE(haptics.played, QList<QString>());
    }

    void actionsOutliveTheScreenButWriteIntoNothingGone()
    {
        testsupport::await(model->feed().refresh());
        computer->fault("task.toggle", Fault::delay(300));
        model->toggleTask(firstTask);
        computer->fault("task.add", Fault{Fault::Kind::Status, 500, 300});
        model->setNewTask(QStringLiteral("Buy milk"));
        model->addTask();
        // Makes sure the add has reached the computer before the model goes, so that its failure
        // comes back to a screen that is no longer there.
        QTRY_COMPARE(callsOf("task.add"), 1);
        model.reset(); // the screen goes while both are out
        QTest::qWait(600);
        QCOMPARE(callsOf("task.toggle"), 1);
        // The toggle's request was carried out, and the failed add refreshed the feed it kept.
        QVERIFY(
            computer->area<peer::TodayArea>().today.value("tasks").toArray().first().toObject().value("done").toBool());
        // One from the refresh at the start and one after the failed add; the toggle that
        // succeeded asks for none.
        QCOMPARE(callsOf("today.get"), 2);
    }

    void pullingToRefreshEndsWithItsRefresh()
    {
        computer->fault("today.get", Fault::delay(200));
        // reload() returns before the reply, so the flag can be seen set. By the time it falls the
        // record must be in place, which the last check asks for.
        model->feed().reload();
        QVERIFY(model->feed().isReloading());
        QTRY_VERIFY(!model->feed().isReloading());
        QVERIFY(model->hasRecord());
    }

private:
    // Held by pointer so that a test can drop the model halfway; the reset in cleanup() then does
    // nothing.
    std::unique_ptr<TodayModel> model;
};

QTEST_GUILESS_MAIN(TodayModelTest)
#include "tst_today_model.moc"
