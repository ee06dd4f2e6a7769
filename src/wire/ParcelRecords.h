#pragma once

#include "wire/Record.h"

// One tracking step; "when" is display text in the computer's wording, not a time.
struct ParcelEventDTO : wire::HashableRecord<ParcelEventDTO>
{
    QString when;
    QString text;
    wire::Optional<QString> place;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("when", &ParcelEventDTO::when), wire::field("text", &ParcelEventDTO::text),
                          wire::field("place", &ParcelEventDTO::place)};
    }
};

struct ParcelDTO : wire::Record<ParcelDTO>
{
    // A list of 90,000 parcels is held whole: the optional fields take no room beside their value.
    QString id;
    QString number;
    QString carrier;
    QString title;
    QString status; // "ordered", "transit", "out", "ready", "delivered", "problem", ...
    QString statusTitle;
    wire::Optional<QString> statusText;
    wire::Optional<QString> expected; // display text of a day
    QList<ParcelEventDTO> events; // newest first
    wire::Optional<double> checked;
    wire::Optional<QString> problem;
    wire::Optional<QString> link;
    bool archived = false;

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
