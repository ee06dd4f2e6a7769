#pragma once

#include "wire/Record.h"

// The computer's answer to the start of an upload ("toss.begin").
struct TossStartDTO : wire::Record<TossStartDTO>
{
    QString id;
    qint64 chunk = 0; // piece size in bytes

    static constexpr auto fields()
    {
        return std::tuple{wire::field("id", &TossStartDTO::id), wire::field("chunk", &TossStartDTO::chunk)};
    }
};

// One piece of a file the phone downloads ("toss.fetch"): megabytes of base64, kept as UTF-8.
struct TossChunkDTO : wire::Record<TossChunkDTO>
{
    wire::Base64Utf8 data;
    bool last = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("data", &TossChunkDTO::data), wire::field("last", &TossChunkDTO::last)};
    }
};

// One item the computer offers to the phone.
struct TossOfferDTO : wire::Record<TossOfferDTO>
{
    QString id;
    QString name;
    QString kind; // "photo", "video", "link"; anything else is a file
    qint64 size = 0; // bytes
    std::optional<QString> link;
    std::optional<QString> sha256; // hexadecimal, either case

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &TossOfferDTO::id),  wire::field("name", &TossOfferDTO::name),
                          wire::field("kind", &TossOfferDTO::kind), wire::field("size", &TossOfferDTO::size),
                          wire::field("link", &TossOfferDTO::link), wire::field("sha256", &TossOfferDTO::sha256)};
    }
};

// What the computer offers ("toss.inbox").
struct TossInboxDTO : wire::Record<TossInboxDTO>
{
    QList<TossOfferDTO> offers;
    QString macName;
    QString receiving;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("offers", &TossInboxDTO::offers), wire::field("macName", &TossInboxDTO::macName),
                          wire::field("receiving", &TossInboxDTO::receiving)};
    }
};
