/*
 * Describes as plain data what the computer reports: its status, the details for waking it, a
 * picture of its screen and its screen sharing state. Each struct names itself as the argument of
 * its wire::Record base and pairs key texts with member pointers in fields(), so it holds no
 * reading or writing code of its own. MacDTO and WorkStatusDTO hold other records in lists, and
 * each nested type brings its own table. A new member needs an entry in the table too; without one
 * it compiles but stays out of the table.
 */
#pragma once

#include "wire/Record.h"

// One of the computer's focus modes.
struct ModeDTO : wire::Record<ModeDTO>
{
    QString id;
    QString name;
    QString symbol;
    QString summary;

    static constexpr auto fields()
    {
        // The base wire::Record<ModeDTO> is instantiated while ModeDTO is still incomplete and the
        // return type here is deduced, so the base can use this table only inside function bodies,
        // not in its own declarations.
        return std::tuple{wire::identity("id", &ModeDTO::id), wire::field("name", &ModeDTO::name),
                          wire::field("symbol", &ModeDTO::symbol), wire::field("summary", &ModeDTO::summary)};
    }
};

// An application on the computer; it has no id, its name tells it apart.
struct AppDTO : wire::Record<AppDTO>
{
    QString name;
    bool running = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("name", &AppDTO::name), wire::field("running", &AppDTO::running)};
    }
};

// The computer's status ("mac.get").
struct MacDTO : wire::Record<MacDTO>
{
    QString name;
    double cpu = 0; // fractions 0 to 1
    double memory = 0;
    // Comes beside the fraction in `memory`; nothing in the record makes the two agree.
    double memoryUsedGB = 0;
    double memoryTotalGB = 0;
    double disk = 0;
    double diskFreeGB = 0;
    double uptime = 0; // seconds
    // Absent means no volume was reported, which differs from 0, a volume turned fully down.
    std::optional<qint64> volume; // 0 to 100
    QString ip;
    QList<ModeDTO> modes;
    QList<AppDTO> apps;
    bool canControl = false;
    bool canSeeScreen = false;

    static constexpr auto fields()
    {
        // The key texts are separate from the member names, so renaming a member leaves its key as
        // it was, while changing a text changes the format.
        return std::tuple{wire::field("name", &MacDTO::name),
                          wire::field("cpu", &MacDTO::cpu),
                          wire::field("memory", &MacDTO::memory),
                          wire::field("memoryUsedGB", &MacDTO::memoryUsedGB),
                          wire::field("memoryTotalGB", &MacDTO::memoryTotalGB),
                          wire::field("disk", &MacDTO::disk),
                          wire::field("diskFreeGB", &MacDTO::diskFreeGB),
                          wire::field("uptime", &MacDTO::uptime),
                          wire::field("volume", &MacDTO::volume),
                          wire::field("ip", &MacDTO::ip),
                          wire::field("modes", &MacDTO::modes),
                          wire::field("apps", &MacDTO::apps),
                          wire::field("canControl", &MacDTO::canControl),
                          wire::field("canSeeScreen", &MacDTO::canSeeScreen)};
    }
};

// What waking the computer over the network needs ("power.info"); also stored by the phone.
struct PowerInfoDTO : wire::Record<PowerInfoDTO>
{
    // Kept as text, so one address written with ":" and again with "-" makes two unequal entries.
    QList<QString> macs; // hardware addresses, six hexadecimal bytes joined by ":" or "-"
    // Three states: on, off and not told. Testing the optional itself asks only whether a value
    // came; a reported false passes that test.
    std::optional<bool> wakeOnNetwork;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("macs", &PowerInfoDTO::macs),
                          wire::field("wakeOnNetwork", &PowerInfoDTO::wakeOnNetwork)};
    }
};

// One picture of the computer's screen ("screen.get").
struct ScreenDTO : wire::Record<ScreenDTO>
{
    wire::Base64Text jpeg;

    static constexpr auto fields() { return std::tuple{wire::field("jpeg", &ScreenDTO::jpeg)}; }
};

// The work-computer screen sharing service ("screenshare.status").
struct WorkStatusDTO : wire::Record<WorkStatusDTO>
{
    // One past session of the log.
    struct Entry : wire::Record<Entry>
    {
        QString started; // ISO 8601 date-time text
        // Absent when no end was reported for the session.
        std::optional<QString> ended;
        bool ok = false;
        bool away = false;
        QString note;

        static constexpr auto fields()
        {
            return std::tuple{wire::identity("started", &Entry::started), wire::field("ended", &Entry::ended),
                              wire::field("ok", &Entry::ok), wire::field("away", &Entry::away),
                              wire::field("note", &Entry::note)};
        }
    };

    bool on = false;
    bool away = false;
    bool connected = false;
    QString site;
    QList<Entry> log;

    static constexpr auto fields()
    {
        // Entry has an `away` too. The key "away" therefore occurs at two levels, once for the
        // service and once in each log entry, and the qualified member pointers keep them apart.
        return std::tuple{wire::field("on", &WorkStatusDTO::on), wire::field("away", &WorkStatusDTO::away),
                          wire::field("connected", &WorkStatusDTO::connected),
                          wire::field("site", &WorkStatusDTO::site), wire::field("log", &WorkStatusDTO::log)};
    }
};
