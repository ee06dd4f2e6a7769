/*
 * Turns fields of the day's record, and the hour, date and locale handed in, into the tab's texts
 * and its yes-or-no display rules. The functions keep no state and do not read the clock; the
 * caller supplies the moment. An empty optional means that there is no label to show, and the
 * caller decides how to present that.
 */
#include "today/TodayText.h"

#include "kit/DateText.h"
#include "kit/Format.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace TodayText {

namespace {

bool isHorizontalSpace(QChar c)
{
    // Other white space, such as a no-break space, counts as part of the name.
    return c == u' ' || c == u'\t';
}

} // namespace

QString dateLine(const QDate &date, const QLocale &locale)
{
    return DateText::day(date, u"EEEEdMMMM", locale);
}

namespace {
// Both greeting() and nextTurn() use these hours, so the text and the moment of its refresh move
// together. A further part of the day has to be added to both functions.
constexpr int afternoon = 12;
constexpr int evening = 18;
} // namespace

QString greeting(int hour, const QString &name)
{
    // Each bound belongs to the later part: 11 is still morning, 12 and 17 are afternoon, 18 is
    // evening.
    QString text = hour < afternoon ? QStringLiteral("Good morning")
        : hour < evening            ? QStringLiteral("Good afternoon")
                                    : QStringLiteral("Good evening");
    const auto first = std::find_if_not(name.begin(), name.end(), isHorizontalSpace);
    // base() turns the reverse search into the position just past the last character kept, so "
    // Ann " yields "Ann". For a blank name, first is the end and last the beginning, and nothing
    // is added.
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isHorizontalSpace).base();
    if (first < last)
        text += QStringLiteral(", ") + QStringView(first, last).toString();
    return text;
}

QDateTime nextTurn(const QDateTime &now)
{
    const QDate day = now.date();
    // The hours must ascend, as the first one still ahead wins. The comparison is strict: at
    // exactly 12:00 the answer is 18:00, so a timer ringing on the turn is not given the same
    // moment again.
    for (int hour : {afternoon, evening}) {
        const QDateTime turn(day, QTime(hour, 0));
        if (turn > now)
            return turn;
    }
    return QDateTime(day.addDays(1), QTime(0, 0));
}

QString greetedName(const QString &lookName, const QString &recordName)
{
    return lookName.isEmpty() ? recordName : lookName;
}

QString weather(const WeatherDTO &weather)
{
    return Number::degrees(weather.temperature) + u' ' + weather.summary.toLower() + QStringLiteral(" in ")
        + weather.city;
}

std::optional<QString> unread(const std::optional<qint64> &count)
{
    if (!count || *count < 1)
        return std::nullopt;
    return QString::number(*count) + QStringLiteral(" unread");
}

std::optional<QString> tasksLeft(const QList<TaskDTO> &tasks)
{
    if (tasks.isEmpty())
        return std::nullopt;
    // Three tasks with one done give "2 left".
    const auto left = std::count_if(tasks.begin(), tasks.end(), [](const TaskDTO &task) { return !task.done; });
    if (left == 0)
        return QStringLiteral("All done");
    return QString::number(left) + QStringLiteral(" left");
}

std::optional<QString> habitsDone(const QList<HabitDTO> &habits)
{
    if (habits.isEmpty())
        return std::nullopt;
    const auto done = std::count_if(habits.begin(), habits.end(), [](const HabitDTO &habit) { return habit.done; });
    // None done is still a text, "0 of 5", unlike an empty list.
    return QString::number(done) + QStringLiteral(" of ") + QString::number(habits.size());
}

std::optional<QString> dueLine(const TaskDTO &task)
{
    if (!task.overdue)
        return std::nullopt;
    return QStringLiteral("Due ") + task.due.toLower();
}

bool showsStar(const TaskDTO &task)
{
    return task.priority && !task.done;
}

bool showsStreak(const HabitDTO &habit)
{
    return habit.streak >= 1;
}

bool showsAgenda(const TodayDTO &today)
{
    return today.calendarConnected || !today.reminders.isEmpty();
}

QString eventTime(const EventDTO &event, const QLocale &locale)
{
    if (event.allDay)
        return QStringLiteral("All day");
    // The start is in seconds since the epoch. Rounding down keeps 59.9996 s at 59,999 ms, where
    // rounding to nearest would show the next minute.
    const std::optional<qint64> ms = Number::int64(std::floor(event.start * 1000));
    if (!ms)
        return {};
    // Without a zone argument Qt gives local time, so the event reads in the device's time zone.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(*ms);
    if (!start.isValid())
        return {};
    return DateText::shortTime(start.time(), locale);
}

} // namespace TodayText
