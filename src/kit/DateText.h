#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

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
QString day(const QDate &date, QStringView skeleton, const QLocale &locale);
// The moment in local time as the locale writes the fields of a skeleton: "j" gives the hour,
// "3 PM" in en_US and "15 Uhr" in de_DE.
QString moment(const QDateTime &moment, QStringView skeleton, const QLocale &locale);
// How far the moment lies from `now`, in words with the locale's named forms where it has one
// ("yesterday", "2 hours ago", "in 3 weeks"), in the largest whole unit that is not 0.
QString relative(const QDateTime &moment, const QDateTime &now, const QLocale &locale);

} // namespace DateText
