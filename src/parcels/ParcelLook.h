#pragma once

#include "platform/SteadyClock.h"
#include "wire/ParcelRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// What the parcel pages show of the computer's parcel fields: status symbols, the delivery line,
// and the carriers' free date texts read in fixed English formats and shown the Australian way,
// whatever the phone's language. The clock, the calendar and the time zone are the system's unless
// a test gives others.
class ParcelLook
{
public:
    struct Setting
    {
        platform::WallClock clock = [] { return QDateTime::currentDateTime(); };
        QByteArray zone;     // an IANA zone; empty for the system's
        QByteArray calendar; // an ICU calendar name ("gregorian"); empty for the current locale's
    };

    ParcelLook() = default;
    explicit ParcelLook(Setting setting) : m_setting(std::move(setting)) {}

    // "Today", "Tomorrow", a weekday within 6 days, else "5 Jan"; the text as sent when no
    // expected-day format reads it.
    QString friendlyDay(const QString &text) const;
    // An event's time as "Today, 14:05", "Yesterday, 09:05", "Monday 09:30" within 6 days, else
    // "5 Jan, 14:05"; the input as it came when no event-time format reads it.
    QString when(const QString &text) const;
    // "Delivered", "Ready to collect", "Out for delivery", "Delivery by: …" or the status title.
    QString deliveryLine(const ParcelDTO &parcel) const;

    // The symbol of a status code ("shippingbox.fill" for any code not known).
    static QString symbol(const QString &status);
    // Blanks and tabs off both ends of a text; line breaks stay.
    static QString trimBlanks(const QString &text);
    // The id of the carrier whose display name is exactly `name`; "other" when none is.
    static QString carrierID(const QString &name);

private:
    // The expected day as local midnight (milliseconds since 1970), or none.
    std::optional<double> parseDay(const QString &text) const;

    Setting m_setting;
};
