#pragma once

#include "wire/Record.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

// One entry of the translation history; the saved ones form the phrasebook. Stored in the
// defaults under "translate.history" as a JSON array, newest first.
struct PhoneTranslation : wire::Record<PhoneTranslation>
{
    QUuid id;
    QString source;
    QString result;
    QString from;
    QString to;
    double date = 0; // seconds since 2001-01-01 00:00:00 UTC
    bool saved = false;

    static constexpr auto fields()
    {
        return std::tuple{
            wire::identity("id", &PhoneTranslation::id),      wire::field("source", &PhoneTranslation::source),
            wire::field("result", &PhoneTranslation::result), wire::field("from", &PhoneTranslation::from),
            wire::field("to", &PhoneTranslation::to),         wire::field("date", &PhoneTranslation::date),
            wire::field("saved", &PhoneTranslation::saved)};
    }

    // The instant as `date` counts it, and back.
    static double secondsOf(const QDateTime &instant);
    QDateTime when() const;
};
