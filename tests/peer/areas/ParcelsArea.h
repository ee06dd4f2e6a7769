#pragma once

#include "Area.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

namespace peer {

// The deliveries: one parcel list that every parcels method answers with in whole (a new id on
// add, archive flipping, an unknown id refused), its events' times written the ways carriers
// write them; and, on the computer's addresses, a geocoder ("/search", Nominatim's form) and map
// tiles ("/tiles/Z/X/Y.png") for the parcel map.
class ParcelsArea : public Area
{
public:
    static constexpr char geocoderPath[] = "/search";
    static constexpr char tilesPath[] = "/tiles/";

    QJsonObject parcels; // the "parcels.get" record: "online" and "parcels"
    // The geocoder's places by their upper-cased text: latitude as x, longitude as y.
    QHash<QString, QPointF> places;
    // The "q" of every geocoder request, in order, and each tile asked for as "Z/X/Y".
    QList<QString> searches;
    QList<QString> tiles;
    // The geocoder's reply to every request in place of its own, when set (junk, for one).
    QByteArray geocoderReply;
    // Tiles answer 404 while false, and so does a name that is no tile of the world.
    bool tilesServed = true;

    void install(TestComputer &computer) override;

private:
    int nextId = 1;
};

} // namespace peer
