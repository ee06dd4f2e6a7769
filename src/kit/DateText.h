#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <optional>
#include <vector>

// Dates as a locale writes them, through ICU. The locale keeps its script, so uz_Cyrl_UZ writes
// Cyrillic and zh_Hant traditional characters.
namespace DateText {

// The time of day as the locale's short time, in hours and minutes: "3:05 PM" in en_US, "15:05" in
// de_DE, and "15:05" in the C locale too, whose own short time would add the seconds.
QString shortTime(const QTime &time, const QLocale &locale);
// The moment in local time as the locale's medium date and short time ("Dec 17, 2026, 8:59 AM").
QString dateAndTime(const QDateTime &moment, const QLocale &locale);
// The day as the locale writes the fields of an ICU date skeleton, in its own order and
// punctuation: "EEEEdMMMM" gives "Thursday, December 19" in en_US and "jeudi 19 décembre" in fr_FR.
// Written from the locale's DayForm where it has one: the form is kept in the settings, so a run
// that finds it there writes its days without ICU's formatters (several MiB of code and data
// brought in for a line of text).
QString day(const QDate &date, QStringView skeleton, const QLocale &locale);

// How a locale writes the days of a skeleton, in pieces that need no ICU to put together: the
// pattern ICU chooses, each field in it with the texts ICU writes for each of its values (the 7
// weekdays, the 12 months, the 31 days of a month), and the text between them. A form is made only
// where it writes every day of a whole year exactly as ICU's formatter does, so a locale whose
// calendar is not the Gregorian one, or whose pattern holds a field it does not know, has none.
class DayForm
{
public:
    static std::optional<DayForm> made(QStringView skeleton, const QLocale &locale);
    // A form from what stored() gave; none when `stored` is not one.
    static std::optional<DayForm> read(const QStringList &stored);

    QString write(const QDate &date) const;
    QStringList stored() const;
    // Where day() keeps the form of `skeleton` in `locale` among the settings: the name holds ICU's
    // version, so a form made by another ICU is never taken.
    static QString settingsKey(QStringView skeleton, const QLocale &locale);

    enum class Field : char { Text = 't', Weekday = 'w', Month = 'm', MonthDay = 'd' };
    struct Piece
    {
        Field field = Field::Text;
        // Text: the text; Weekday: Monday to Sunday; Month: January to December; MonthDay: 1 to 31.
        QStringList texts;
    };

private:
    std::vector<Piece> m_pieces;
};
// The moment in local time as the locale writes the fields of a skeleton: "j" gives the hour,
// "3 PM" in en_US and "15 Uhr" in de_DE.
QString moment(const QDateTime &moment, QStringView skeleton, const QLocale &locale);
// How far the moment lies from `now`, in words with the locale's named forms where it has one
// ("yesterday", "2 hours ago", "in 3 weeks"), in the largest whole unit that is not 0.
QString relative(const QDateTime &moment, const QDateTime &now, const QLocale &locale);

} // namespace DateText
