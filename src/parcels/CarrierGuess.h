#pragma once

#include <QList>
#include <QString>

#include <optional>

// The delivery carriers the parcel pages can name, and which of them a tracking number looks
// like. Pure computation on constant tables.
namespace CarrierGuess {

struct Carrier
{
    QString id;   // sent as "carrier" with "parcels.add"
    QString name;
    QString mark; // the two-character badge
    quint32 color = 0; // 0xRRGGBB

    friend bool operator==(const Carrier &, const Carrier &) = default;
};

// Every carrier, in the order of the carrier picker; the last, "other", stands for any carrier.
const QList<Carrier> &all();
// The carrier with exactly this id; "other" for any other text.
const Carrier &carrier(const QString &id);
// The number upper-cased, reduced to its letters and digits.
QString clean(const QString &number);
// The user-perceived characters of a text.
qsizetype characters(const QString &text);
// The carriers whose rules take the whole cleaned number, in rule order, each once; none for a
// number of 5 characters or fewer.
QList<Carrier> candidates(const QString &number);
// "Sent from " and the country of an international postal item's last two letters, in the
// current locale; none for other numbers or a region without a name.
std::optional<QString> origin(const QString &number);

} // namespace CarrierGuess
