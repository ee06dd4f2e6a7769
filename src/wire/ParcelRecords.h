#pragma once

#include "wire/Record.h"

// One tracking step; "when" is display text in the computer's wording, not a time.
struct ParcelEventDTO : wire::HashableRecord<ParcelEventDTO>
{
    QString when;
    QString text;
    std::optional<QString> place;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("when", &ParcelEventDTO::when), wire::field("text", &ParcelEventDTO::text),
                          wire::field("place", &ParcelEventDTO::place)};
    }
};

struct ParcelDTO : wire::Record<ParcelDTO>
{
    QString id;
    QString number;
    QString carrier;
    QString title;
    QString status; // "ordered", "transit", "out", "ready", "delivered", "problem", ...
    QString statusTitle;
    std::optional<QString> statusText;
    std::optional<QString> expected; // display text of a day
    QList<ParcelEventDTO> events; // newest first
    std::optional<double> checked;
    std::optional<QString> problem;
    bool archived = false;
    std::optional<QString> link;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &ParcelDTO::id),
                          wire::field("number", &ParcelDTO::number),
                          wire::field("carrier", &ParcelDTO::carrier),
                          wire::field("title", &ParcelDTO::title),
                          wire::field("status", &ParcelDTO::status),
                          wire::field("statusTitle", &ParcelDTO::statusTitle),
                          wire::field("statusText", &ParcelDTO::statusText),
                          wire::field("expected", &ParcelDTO::expected),
                          wire::field("events", &ParcelDTO::events),
                          wire::field("checked", &ParcelDTO::checked),
                          wire::field("problem", &ParcelDTO::problem),
                          wire::field("archived", &ParcelDTO::archived),
                          wire::field("link", &ParcelDTO::link)};
    }
};

// Every parcel the computer tracks: the reply of every parcels method.
struct ParcelsDTO : wire::Record<ParcelsDTO>
{
    bool online = false;
    QList<ParcelDTO> parcels; // current and archived

    static constexpr auto fields()
    {
        return std::tuple{wire::field("online", &ParcelsDTO::online), wire::field("parcels", &ParcelsDTO::parcels)};
    }
};
