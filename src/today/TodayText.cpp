#include "today/TodayText.h"

#include <QDateTime>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace TodayText {

namespace {

// 2^63: the first double that no longer fits a signed 64-bit integer.
constexpr double int64Limit = 9223372036854775808.0;

bool fitsInt64(double whole)
{
    return std::isfinite(whole) && whole >= -int64Limit && whole < int64Limit;
}

// ICU's name for the locale, with its script so that zh_Hant and sr_Latn keep their writing.
icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    const QString name = QLocale::languageToCode(locale.language()) + u'_' + QLocale::scriptToCode(locale.script())
        + u'_' + QLocale::territoryToCode(locale.territory());
    return icu::Locale(name.toLatin1().constData());
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

bool isHorizontalSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString dateLine(const QDate &date, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale(locale);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return locale.toString(date, QLocale::LongFormat);
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"EEEEdMMMM"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    if (U_FAILURE(status))
        return locale.toString(date, QLocale::LongFormat);
    // Noon of the day in UTC, formatted in UTC: the same day whatever the zone.
    format.setTimeZone(*icu::TimeZone::getGMT());
    const UDate noon = double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format.format(noon, text);
    return fromIcu(text);
}

namespace {
constexpr int afternoon = 12;
constexpr int evening = 18;
} // namespace

QString greeting(int hour, const QString &name)
{
    QString text = hour < afternoon ? QStringLiteral("Good morning")
        : hour < evening            ? QStringLiteral("Good afternoon")
                                    : QStringLiteral("Good evening");
    const auto first = std::find_if_not(name.begin(), name.end(), isHorizontalSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isHorizontalSpace).base();
    if (first < last)
        text += QStringLiteral(", ") + QStringView(first, last).toString();
    return text;
}

QDateTime nextTurn(const QDateTime &now)
{
    const QDate day = now.date();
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
    const double rounded = std::round(weather.temperature); // halves away from zero
    // Adding 0 turns -0 into 0, so -0.4 reads 0 and never "-0".
    const QString degrees = fitsInt64(rounded) ? QString::number(static_cast<qint64>(rounded + 0.0))
                                               : QStringLiteral("–");
    return degrees + QStringLiteral("° ") + weather.summary.toLower() + QStringLiteral(" in ") + weather.city;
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
    const double ms = std::floor(event.start * 1000);
    if (!fitsInt64(ms))
        return {};
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    if (!start.isValid())
        return {};
    return locale.toString(start.time(), QLocale::ShortFormat);
}

} // namespace TodayText
