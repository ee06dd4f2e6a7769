#pragma once

#include "wire/TodayRecords.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Every text of the Today tab, worked out from the day's record alone, so that the screen and
// the tests read the same thing.
namespace TodayText {

// The full weekday, the day and the full month, ordered and punctuated by `locale`.
QString dateLine(const QDate &date, const QLocale &locale);

// "Good morning", "Good afternoon" or "Good evening" for `hour` (0 to 23), and ", " + `name`
// trimmed of spaces and tabs when anything is left of it.
QString greeting(int hour, const QString &name);
// When the header next reads differently after `now` (local time): noon and six in the evening
// change the greeting, midnight the date.
QDateTime nextTurn(const QDateTime &now);
// Whom the header greets: the name typed in the look settings unless that is empty (spaces
// count as typed), else the computer's name for the user.
QString greetedName(const QString &lookName, const QString &recordName);

// The weather label: "22° partly cloudy in Lisbon". A temperature that is not finite or does
// not fit 64 bits once rounded shows "–" in place of the number.
QString weather(const WeatherDTO &weather);
// The unread label ("3 unread"), or nothing below 1.
std::optional<QString> unread(const std::optional<qint64> &count);

// The tasks card's trailing text: none without tasks, "All done", or "N left".
std::optional<QString> tasksLeft(const QList<TaskDTO> &tasks);
// The habits card's trailing text: none without habits, else "done of all".
std::optional<QString> habitsDone(const QList<HabitDTO> &habits);
// The line below a task's title: "Due " + its due text in lower case, only when overdue.
std::optional<QString> dueLine(const TaskDTO &task);
// The star of a task that matters and is still open.
bool showsStar(const TaskDTO &task);
// The flame and number of a habit kept at least one day in a row.
bool showsStreak(const HabitDTO &habit);

// The agenda card shows when the calendar is connected or reminders are waiting.
bool showsAgenda(const TodayDTO &today);
// "All day", or the start in the locale's short time; nothing for a start no date can hold.
QString eventTime(const EventDTO &event, const QLocale &locale);

} // namespace TodayText
