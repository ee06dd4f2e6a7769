/*
 * Turns a mailbox record and its date numbers into the texts and notices of the mail screens,
 * keeping no state between calls. List dates and detail dates both pass through moment(), so a
 * number it refuses gives an empty text in either place.
 */
#include "pages/MailText.h"

#include "kit/DateText.h"
#include "kit/Format.h"
#include "link/Words.h"

#include <cmath>

namespace MailText {

QString title(const std::optional<MailboxDTO> &mailbox)
{
    // A missing mailbox, a missing count and a count of 0 or less all fall through to the plain
    // title.
    if (mailbox && mailbox->unread && *mailbox->unread > 0)
        return QStringLiteral("Mail (%1 unread)").arg(*mailbox->unread);
    return QStringLiteral("Mail");
}

std::optional<Notice> notice(const MailboxDTO &mailbox, const QString &computer)
{
    const bool pc = Words::isPC(computer);
    // The order of the tests decides the notice: an unconnected mailbox with no messages asks for
    // a connection instead of saying "Nothing here".
    if (!mailbox.connected)
        return Notice{QStringLiteral("envelope"), QStringLiteral("Gmail isn't connected"),
                      pc ? QStringLiteral("On your PC, open Kestrel, go to Mail, and follow the steps there.")
                         : QStringLiteral("On your Mac, open Kestrel, go to Home, and sign in on the Gmail card.")};
    if (mailbox.needsSignIn)
        return Notice{QStringLiteral("exclamationmark.triangle"), QStringLiteral("Google sign-in has expired"),
                      pc ? QStringLiteral("On your PC, open Kestrel, go to Mail, and sign in again.")
                         : QStringLiteral("On your Mac, open Kestrel and choose Sign in again on the Gmail card.")};
    if (mailbox.problem)
        return Notice{QStringLiteral("exclamationmark.triangle"), QStringLiteral("Couldn't load mail"),
                      *mailbox.problem};
    if (mailbox.messages.isEmpty())
        return Notice{QStringLiteral("tray"), QStringLiteral("Nothing here"),
                      QStringLiteral("No messages match the %1's inbox filter.").arg(computer)};
    return std::nullopt;
}

std::optional<double> dateOf(const QVariant &role)
{
    bool number = false;
    const double seconds = role.toDouble(&number);
    // Null is tested apart from the conversion, since a null could otherwise pass as 0, a real
    // moment in 1970.
    if (role.isNull() || !number)
        return std::nullopt;
    return seconds;
}

std::optional<QDateTime> moment(double seconds)
{
    // Rounding down treats both sides of 1970 alike: -0.0005 seconds becomes -1 ms, not 0.
    const std::optional<qint64> msecs = Number::int64(std::floor(seconds * 1000));
    if (!msecs)
        return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*msecs);
    // The year is taken in local time, so a moment at the very edge of the range can pass in one
    // time zone and fail in another.
    const int year = at.date().year();
    if (!at.isValid() || year < 1 || year > 9999)
        return std::nullopt;
    return at;
}

QString rowDate(std::optional<double> seconds, const QDateTime &now, const QLocale &locale)
{
    const std::optional<QDateTime> at = seconds ? moment(*seconds) : std::nullopt;
    return at ? DateText::relative(*at, now, locale) : QString();
}

QString detailDate(std::optional<double> seconds, const QLocale &locale)
{
    const std::optional<QDateTime> at = seconds ? moment(*seconds) : std::nullopt;
    return at ? DateText::dateAndTime(*at, locale) : QString();
}

} // namespace MailText
