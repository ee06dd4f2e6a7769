/*
 * Describes as plain data the smart-home board and the mailbox that the computer passes on.
 * HomeBoardDTO and MailboxDTO are the outer records, each with a `connected` flag and a list of
 * items that carry an identity; a message's full text has a record of its own, apart from the
 * snippet in the list. Values that may be missing are std::optional, while the others start from a
 * plain default.
 */
#pragma once

#include "wire/Record.h"

// One smart-home device the computer relays.
struct HomeDeviceDTO : wire::Record<HomeDeviceDTO>
{
    QString id;
    QString name;
    QString room; // devices with the same text form one group
    // The set of words is open, so code that branches on it needs a case for a word it doesn't
    // know.
    QString kind; // "light", "plug", "fan", "thermostat", "tv", "speaker", "blinds", "vacuum", "sensor", ...
    std::optional<QString> reply;
    // Levels compare only between devices of the same kind. Absent is not 0: it means no level was
    // reported.
    std::optional<double> level; // unit follows kind
    bool busy = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &HomeDeviceDTO::id),    wire::field("name", &HomeDeviceDTO::name),
                          wire::field("room", &HomeDeviceDTO::room),   wire::field("kind", &HomeDeviceDTO::kind),
                          wire::field("reply", &HomeDeviceDTO::reply), wire::field("level", &HomeDeviceDTO::level),
                          wire::field("busy", &HomeDeviceDTO::busy)};
    }
};

// "ghome.get", "ghome.do".
struct HomeBoardDTO : wire::Record<HomeBoardDTO>
{
    bool connected = false;
    QList<HomeDeviceDTO> devices;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("connected", &HomeBoardDTO::connected),
                          wire::field("devices", &HomeBoardDTO::devices)};
    }
};

// One message of the inbox.
struct MailDTO : wire::Record<MailDTO>
{
    QString id;
    QString from;
    QString subject;
    QString snippet;
    // Qt's millisecond functions need this times 1000: 1.5 becomes 1500.
    std::optional<double> date; // seconds since 1970
    bool unread = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &MailDTO::id),        wire::field("from", &MailDTO::from),
                          wire::field("subject", &MailDTO::subject), wire::field("snippet", &MailDTO::snippet),
                          wire::field("date", &MailDTO::date),       wire::field("unread", &MailDTO::unread)};
    }
};

// "mail.get".
struct MailboxDTO : wire::Record<MailboxDTO>
{
    bool connected = false;
    bool needsSignIn = false;
    // A count reported by itself, not worked out from `messages`; the two may differ, and absent
    // means it was not told.
    std::optional<qint64> unread;
    QList<MailDTO> messages;
    std::optional<QString> problem; // an empty text is still a problem

    static constexpr auto fields()
    {
        return std::tuple{wire::field("connected", &MailboxDTO::connected),
                          wire::field("needsSignIn", &MailboxDTO::needsSignIn),
                          wire::field("unread", &MailboxDTO::unread), wire::field("messages", &MailboxDTO::messages),
                          wire::field("problem", &MailboxDTO::problem)};
    }
};

// One message's text ("mail.body").
struct MailBodyDTO : wire::Record<MailBodyDTO>
{
    QString text;

    static constexpr auto fields() { return std::tuple{wire::field("text", &MailBodyDTO::text)}; }
};
