#pragma once

#include "wire/HomeMailRecords.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// Every text of the mail page, worked out from the mailbox and the computer word.
namespace MailText {

// The one notice above the rows: why the list is empty or stale.
struct Notice
{
    QString symbol;
    QString title;
    QString message;

    bool operator==(const Notice &) const = default;
};

// "Mail", or "Mail (3 unread)" while the computer counts some unread.
QString title(const std::optional<MailboxDTO> &mailbox);
// The first that applies: not connected, sign-in expired, the computer's problem, an empty
// inbox; none otherwise. `computer` is the stored computer word ("Mac" or "PC").
std::optional<Notice> notice(const MailboxDTO &mailbox, const QString &computer);

// A list row's `date` role as seconds; none while the message has no date.
std::optional<double> dateOf(const QVariant &role);
// A mail's date as a moment; none for a date that is not a number or lies outside the years 1
// to 9999.
std::optional<QDateTime> moment(double seconds);
// The row's date relative to `now` ("yesterday", "2 hours ago"); empty without a date.
QString rowDate(std::optional<double> seconds, const QDateTime &now, const QLocale &locale);
// The detail's date and time ("Dec 18, 2026, 8:20 AM"); empty without a date.
QString detailDate(std::optional<double> seconds, const QLocale &locale);

} // namespace MailText
