#pragma once

#include <QList>
#include <QString>

#include <optional>

// The twelve fixed pages of the hub, in their default order. Each has a raw value (its case name,
// which the hub layout stores), a presentation record and the screen it opens.
enum class HubPage {
    deck,
    toss,
    wingman,
    translate,
    parcels,
    weather,
    trackpad,
    printer,
    shortcuts,
    sound,
    tapIn,
    googleHome
};

namespace HubPages {

struct Info
{
    QString title;
    QString subtitle;
    QString symbol;
    quint32 color; // 0xRRGGBB

    bool operator==(const Info &) const = default;
};

// Every page in declaration order.
const QList<HubPage> &allCases();
QString rawValue(HubPage page);
// Exactly one of the twelve raw values, whole and case-sensitive; absent for anything else.
std::optional<HubPage> fromRawValue(const QString &text);
// Built at each call, with the stored computer word read now.
Info info(HubPage page);
// The page's screen in the screen table (its id there is its raw value).
QString screen(HubPage page);

} // namespace HubPages
