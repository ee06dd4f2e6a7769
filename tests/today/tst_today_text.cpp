/*
 * Checks the Today tab's wording and its show-or-hide rules with plain values, with no window and
 * no computer. Most tests come in pairs: the slot ending in _data lays out rows, and the slot of
 * the same name runs once for each, fetches the columns by name and compares one result. Small
 * helpers build the tasks, and the other DTOs are filled in where they are used. Where a result is
 * optional, an empty expected text stands for none, and has_value() is compared apart so that no
 * line and an empty line are not mistaken for each other.
 */
#include "today/TodayText.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The defaults give a task that is not starred, not overdue and has no due text, so a caller names
// only the flags its case is about.
TaskDTO task(bool done, bool priority = false, bool overdue = false, const QString &due = {})
{
    TaskDTO t;
    t.id = QStringLiteral("T");
    t.title = QStringLiteral("A task");
    t.done = done;
    t.priority = priority;
    t.overdue = overdue;
    t.due = due;
    return t;
}

// One task for each flag, in order. They all share one id, which does for tests that read only a
// count.
QList<TaskDTO> tasksDone(const QList<bool> &done)
{
    QList<TaskDTO> tasks;
    for (bool d : done)
        tasks << task(d);
    return tasks;
}

} // namespace

class TodayTextTest : public QObject
{
    Q_OBJECT

private slots:
    void dateLines_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        // The locales' own cases are the kit's (tst_date_text): here the line's fields.
        QTest::newRow("en_US") << "en_US"
                               << "Thursday, December 19";
        // The Hungarian line puts the day after the month and writes both names in lower case, so
        // the order and the case must come from the locale.
        QTest::newRow("hu_HU") << "hu_HU"
                               << "december 19., csütörtök";
    }

    void dateLines()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        // The date and the locale are both passed in, so neither today's date nor the machine's
        // language can change the result.
        QCOMPARE(TodayText::dateLine(QDate(2024, 12, 19), QLocale(locale)), line);
    }

    // Only the hour is passed on, so "11:59" stands for hour 11. The rows sit on both sides of the
    // two changes: 11 and 12 for the afternoon, 17 and 18 for the evening.
    void greetings_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("00:00") << 0 << "Ann"
                               << "Good morning, Ann";
        QTest::newRow("11:59") << 11 << "Ann"
                               << "Good morning, Ann";
        QTest::newRow("12:00") << 12 << "Ann"
                               << "Good afternoon, Ann";
        QTest::newRow("17:59") << 17 << "Ann"
                               << "Good afternoon, Ann";
        QTest::newRow("18:00") << 18 << "Ann"
                               << "Good evening, Ann";
        QTest::newRow("23:00") << 23 << "Ann"
                               << "Good evening, Ann";
        QTest::newRow("no name") << 9 << ""
                                 << "Good morning";
        // A name of nothing but spaces leaves no name, and the comma goes with it.
        QTest::newRow("spaces only") << 9 << "   "
                                     << "Good morning";
        QTest::newRow("tabs and spaces around") << 9 << "\t Ann  \t"
                                                << "Good morning, Ann";
        // Spaces and tabs are cut from the ends but a line break is not, so QString::trimmed(),
        // which removes it too, could not stand in here.
        QTest::newRow("line breaks are kept") << 9 << "\nAnn"
                                              << "Good morning, \nAnn";
        QTest::newRow("inner space kept") << 9 << " Ann Lee "
                                          << "Good morning, Ann Lee";
    }

    void greetings()
    {
        QFETCH(int, hour);
        QFETCH(QString, name);
        QFETCH(QString, greeting);
        QCOMPARE(TodayText::greeting(hour, name), greeting);
    }

    void whomTheHeaderGreets_data()
    {
        QTest::addColumn<QString>("lookName");
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("the setting over the record") << "Ann"
                                                     << "Bob"
                                                     << "Good evening, Ann";
        QTest::newRow("an empty setting") << ""
                                          << "Bob"
                                          << "Good evening, Bob";
        // The setting is not empty, so greetedName picks it over Bob; greeting() then trims it to
        // nothing and greets without a name.
        QTest::newRow("spaces greet nobody") << "  "
                                             << "Bob"
                                             << "Good evening";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Good evening";
    }

    void whomTheHeaderGreets()
    {
        QFETCH(QString, lookName);
        QFETCH(QString, recordName);
        QFETCH(QString, greeting);
        // Chains the two functions: one picks the name, the other trims it and words the greeting.
        // Hour 20 keeps the first words at "Good evening".
        QCOMPARE(TodayText::greeting(20, TodayText::greetedName(lookName, recordName)), greeting);
    }

    void temperatures_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QString>("label");
        // The number's own cases are the kit's (tst_kit_format): here the label around it.
        QTest::newRow("21.5") << 21.5 << "22° partly cloudy in Lisbon";
        // Rounds to zero and must not keep the minus sign as "-0°".
        QTest::newRow("-0.4") << -0.4 << "0° partly cloudy in Lisbon";
        // A temperature that is no number shows as a dash, and the rest of the label stays.
        QTest::newRow("not a number") << std::nan("") << "–° partly cloudy in Lisbon";
    }

    void temperatures()
    {
        QFETCH(double, temperature);
        QFETCH(QString, label);
        WeatherDTO weather;
        weather.temperature = temperature;
        // Given with capitals while the labels expect "partly cloudy", so the summary is put in
        // lower case and the city is not.
        weather.summary = QStringLiteral("Partly Cloudy");
        weather.city = QStringLiteral("Lisbon");
        QCOMPARE(TodayText::weather(weather), label);
    }

    // No count, zero and a negative count all give no label, so one appears from 1 upwards.
    void unreadLabels()
    {
        QCOMPARE(TodayText::unread(std::nullopt), std::nullopt);
        QCOMPARE(TodayText::unread(0), std::nullopt);
        QCOMPARE(TodayText::unread(-2), std::nullopt);
        QCOMPARE(TodayText::unread(1), "1 unread");
        QCOMPARE(TodayText::unread(3), "3 unread");
    }

    void tasksTrailing_data()
    {
        QTest::addColumn<QList<bool>>("done");
        QTest::addColumn<QString>("trailing"); // empty: none
        QTest::newRow("no tasks") << QList<bool>{} << "";
        QTest::newRow("all done") << QList<bool>{true, true} << "All done";
        QTest::newRow("one left") << QList<bool>{true, false} << "1 left";
        // Five tasks with one done leave four: the label counts the open ones, not the whole list.
        QTest::newRow("four left") << QList<bool>{false, false, true, false, false} << "4 left";
    }

    void tasksTrailing()
    {
        QFETCH(QList<bool>, done);
        QFETCH(QString, trailing);
        QCOMPARE(TodayText::tasksLeft(tasksDone(done)).value_or(QString()), trailing);
        // A label exists exactly when there are tasks. Without this check, a label of empty text
        // would pass for none.
        QCOMPARE(TodayText::tasksLeft(tasksDone(done)).has_value(), !done.isEmpty());
    }

    void habitsTrailing()
    {
        QList<HabitDTO> habits;
        // An empty list gives no text at all, not "0 of 0".
        QCOMPARE(TodayText::habitsDone(habits), std::nullopt);
        // The first and third are done, which makes 2 of 5.
        for (bool done : {true, false, true, false, false}) {
            HabitDTO habit;
            habit.done = done;
            habits << habit;
        }
        QCOMPARE(TodayText::habitsDone(habits), "2 of 5");
    }

    void taskLines_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("priority");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("dueLine"); // empty: none
        QTest::addColumn<bool>("star");
        // The due line belongs to overdue tasks only; a due text on any other task gives none.
        QTest::newRow("not overdue keeps its due text to itself") << false << false << false << "Today 18:00"
                                                                  << "" << false;
        // The due text's first letter goes to lower case, as it now follows "Due".
        QTest::newRow("overdue, tomorrow") << false << false << true << "Tomorrow"
                                           << "Due tomorrow" << false;
        QTest::newRow("overdue, yesterday") << false << false << true << "Yesterday 17:00"
                                            << "Due yesterday 17:00" << false;
        // An overdue task keeps its line even without a due text, so what is left is "Due " with
        // its space.
        QTest::newRow("overdue with no due text") << false << false << true << ""
                                                  << "Due " << false;
        QTest::newRow("priority, open: star") << false << true << false << ""
                                              << "" << true;
        QTest::newRow("priority, done: no star") << true << true << false << ""
                                                 << "" << false;
    }

    void taskLines()
    {
        QFETCH(bool, done);
        QFETCH(bool, priority);
        QFETCH(bool, overdue);
        QFETCH(QString, due);
        QFETCH(QString, dueLine);
        QFETCH(bool, star);
        const TaskDTO t = task(done, priority, overdue, due);
        QCOMPARE(TodayText::dueLine(t).value_or(QString()), dueLine);
        QCOMPARE(TodayText::dueLine(t).has_value(), overdue);
        QCOMPARE(TodayText::showsStar(t), star);
    }

    // Only a streak above zero is shown: a new habit's unset streak and a negative one both stay
    // hidden.
    void streaks()
    {
        HabitDTO habit;
        QVERIFY(!TodayText::showsStreak(habit));
        habit.streak = 1;
        QVERIFY(TodayText::showsStreak(habit));
        habit.streak = -3;
        QVERIFY(!TodayText::showsStreak(habit));
    }

    // The card shows when a calendar is connected, even with nothing in it, or when there are
    // reminders. Events alone do not bring it up.
    void agendaVisibility_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("events");
        QTest::addColumn<bool>("reminders");
        QTest::addColumn<bool>("shown");
        QTest::newRow("not connected, events only") << false << true << false << false;
        QTest::newRow("not connected, nothing") << false << false << false << false;
        QTest::newRow("connected, nothing") << true << false << false << true;
        QTest::newRow("not connected, reminders") << false << true << true << true;
    }

    void agendaVisibility()
    {
        QFETCH(bool, connected);
        QFETCH(bool, events);
        QFETCH(bool, reminders);
        QFETCH(bool, shown);
        TodayDTO today;
        today.calendarConnected = connected;
        if (events)
            today.events << EventDTO();
        if (reminders)
            today.reminders << ReminderDTO();
        QCOMPARE(TodayText::showsAgenda(today), shown);
    }

    void eventTimes_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("time");
        // Built from local time, so it reads 09:30 in whatever time zone the test runs.
        const double morning = double(QDateTime(QDate(2024, 12, 19), QTime(9, 30)).toSecsSinceEpoch());
        QTest::newRow("at 9:30") << morning << false << "09:30";
        QTest::newRow("all day") << morning << true << "All day";
        // The all-day flag is looked at before the start, so a start that is no usable date does
        // no harm.
        QTest::newRow("all day whatever the start") << 1e300 << true << "All day";
        QTest::newRow("1e300") << 1e300 << false << "";
        QTest::newRow("-1e300") << -1e300 << false << "";
        // As seconds 1e17 still fits in 64 bits, but a thousand times that, 1e20, is past the
        // limit of about 9.2e18, so the bound has to be checked before the multiplication.
        QTest::newRow("beyond 64-bit milliseconds") << 1e17 << false << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << "";
        QTest::newRow("not a number") << std::nan("") << false << "";
    }

    void eventTimes()
    {
        QFETCH(double, start);
        QFETCH(bool, allDay);
        QFETCH(QString, time);
        EventDTO event;
        event.start = start;
        event.allDay = allDay;
        // A locale with a 24-hour clock is passed in, so the expected "09:30" does not hang on the
        // machine's own.
        QCOMPARE(TodayText::eventTime(event, QLocale(QStringLiteral("de_DE"))), time);
    }
};

QTEST_GUILESS_MAIN(TodayTextTest)
#include "tst_today_text.moc"
