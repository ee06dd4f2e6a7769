/*
 * Turns a parcel's steps into map points and a camera region around them. A parcel set before
 * start() is only kept; start() takes the first key and runs locate(), and from then on
 * setParcel() runs it again when the key differs. locate() gets the place names from placesOf(),
 * asks the lookup for one after another and gives the points found to regionOf(). Runs can
 * overlap, so each takes a number from m_run and only the newest changes what is shown.
 */
#include "parcels/ParcelMapModel.h"

#include "parcels/ParcelLook.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace {

// What changing starts a new look-up: the steps' texts one after another.
QString keyOf(const ParcelDTO &parcel)
{
    QString key;
    for (const ParcelEventDTO &event : parcel.events)
        key += event.text;
    return key;
}

} // namespace

ParcelMapModel::ParcelMapModel(QObject *parent) : ScreenModel(parent), m_places(&ParcelPlaces::shared()) {}

QStringList ParcelMapModel::placesOf(const ParcelDTO &parcel)
{
    QStringList places;
    for (auto event = parcel.events.crbegin(); event != parcel.events.crend(); ++event) {
        if (!event->place)
            continue;
        const QString place = ParcelLook::trimBlanks(*event->place);
        // Only neighbours are compared: A, A, B, A gives A, B, A, so a return to an earlier place
        // is kept.
        if (place.isEmpty() || (!places.isEmpty() && places.constLast() == place))
            continue;
        places.append(place);
    }
    // With 10 places this is mid(2), which drops the two nearest the end of the event list; with 3
    // the start is 0 and all stay.
    return places.mid(std::max<qsizetype>(0, places.size() - mostPlaces));
}

ParcelMapModel::Region ParcelMapModel::regionOf(const QList<Coordinate> &points)
{
    const auto [south, north] = std::minmax_element(
        points.begin(), points.end(), [](const Coordinate &a, const Coordinate &b) { return a.latitude < b.latitude; });
    const auto [west, east] = std::minmax_element(points.begin(), points.end(),
                                                  [](const Coordinate &a, const Coordinate &b) {
                                                      return a.longitude < b.longitude;
                                                  });
    Region region;
    // Latitudes -38 and -34 give 4 × 1.6 = 6.4 degrees around -36; a single point gives 0, so the
    // span is the smallest one, 2.5.
    region.latitudeSpan = std::max((north->latitude - south->latitude) * spanFactor, smallestSpan);
    region.longitudeSpan = std::max((east->longitude - west->longitude) * spanFactor, smallestSpan);
    region.center = points.size() == 1
        ? points.constFirst()
        : Coordinate{(north->latitude + south->latitude) / 2, (east->longitude + west->longitude) / 2};
    return region;
}

void ParcelMapModel::setParcel(const ParcelDTO &parcel)
{
    m_parcel = parcel;
    const QString key = keyOf(parcel);
    if (m_started && key != m_key) {
        m_key = key;
        locate();
    }
}

void ParcelMapModel::start()
{
    if (m_started)
        return;
    m_started = true;
    m_key = keyOf(m_parcel);
    locate();
}

QVariantList ParcelMapModel::pointsVariant() const
{
    QVariantList points;
    for (const Coordinate &point : m_points)
        points.append(
            QVariantMap{{QStringLiteral("latitude"), point.latitude}, {QStringLiteral("longitude"), point.longitude}});
    return points;
}

QCoro::Task<void> ParcelMapModel::locate()
{
    QPointer<ParcelMapModel> self(this);
    const int run = ++m_run;
    // What the loop needs is copied before the first wait, so the loop never touches the model,
    // which may be gone by then.
    const QStringList places = placesOf(m_parcel);
    const bool delivered = m_parcel.status == QLatin1String("delivered");
    ParcelPlaces *lookup = m_places;
    QList<Coordinate> found;
    for (const QString &place : places) {
        if (const std::optional<Coordinate> point = co_await lookup->coordinate(place))
            found.append(*point);
    }
    if (!self)
        co_return;
    if (run == m_run) {
        m_points = found;
        m_delivered = delivered;
        emit pointsChanged();
        // When nothing was found the points are emptied but the camera stays where it was.
        if (!found.isEmpty()) {
            m_camera = regionOf(found);
            emit cameraChanged();
        }
    }
    if (m_locating && m_started && run == m_run) {
        m_locating = false;
        emit locatingChanged();
    }
    emit located();
}
