#pragma once

#include "client/ScreenModel.h"
#include "parcels/ParcelPlaces.h"
#include "wire/ParcelRecords.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the parcel map shows: the places of a parcel's steps looked up one after another, as
// points in drawing order, and a camera that takes them all in. It looks again whenever the
// steps' texts change; a superseded look-up still teaches the shared places but shows nothing.
class ParcelMapModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A parcel's page owns its map.")
    // Each point as {latitude, longitude}; empty until every look-up has ended.
    Q_PROPERTY(QVariantList points READ pointsVariant NOTIFY pointsChanged)
    Q_PROPERTY(bool delivered READ delivered NOTIFY pointsChanged)
    // The map has not yet been through its first look-up since it came on screen: the camera
    // may be about to move.
    Q_PROPERTY(bool locating READ locating NOTIFY locatingChanged)
    // The camera: set once a place was found; until then the map's own.
    Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY cameraChanged)
    Q_PROPERTY(double centerLatitude READ centerLatitude NOTIFY cameraChanged)
    Q_PROPERTY(double centerLongitude READ centerLongitude NOTIFY cameraChanged)
    Q_PROPERTY(double latitudeSpan READ latitudeSpan NOTIFY cameraChanged)
    Q_PROPERTY(double longitudeSpan READ longitudeSpan NOTIFY cameraChanged)

public:
    static constexpr int mostPlaces = 8;
    static constexpr double spanFactor = 1.6;
    static constexpr double smallestSpan = 2.5;

    struct Region
    {
        Coordinate center;
        double latitudeSpan = 0;
        double longitudeSpan = 0;
    };

    explicit ParcelMapModel(QObject *parent = nullptr);

    // The places to look up: from the last step to the first, trimmed of blanks and tabs, empty
    // ones skipped and runs of one place merged, the last 8 of them.
    static QStringList placesOf(const ParcelDTO &parcel);
    // The region that takes in `points` (at least one).
    static Region regionOf(const QList<Coordinate> &points);

    // The lookup the map asks; the shared one unless a test sets another.
    void setPlaces(ParcelPlaces *places) { m_places = places; }
    // The parcel to map; its steps' texts changing looks again, once the map is shown.
    void setParcel(const ParcelDTO &parcel);
    // The map came on screen.
    Q_INVOKABLE void start();

    const QList<Coordinate> &points() const { return m_points; }
    QVariantList pointsVariant() const;
    bool delivered() const { return m_delivered; }
    bool locating() const { return m_locating; }
    const std::optional<Region> &camera() const { return m_camera; }
    bool hasCamera() const { return m_camera.has_value(); }
    double centerLatitude() const { return m_camera ? m_camera->center.latitude : 0; }
    double centerLongitude() const { return m_camera ? m_camera->center.longitude : 0; }
    double latitudeSpan() const { return m_camera ? m_camera->latitudeSpan : 0; }
    double longitudeSpan() const { return m_camera ? m_camera->longitudeSpan : 0; }

    // Looks the parcel's places up and shows what was found.
    QCoro::Task<void> locate();

signals:
    void pointsChanged();
    void cameraChanged();
    void locatingChanged();
    // A look-up has ended (superseded or not): for tests.
    void located();

private:
    ParcelPlaces *m_places;
    ParcelDTO m_parcel;
    QString m_key;
    bool m_started = false;
    bool m_locating = true;
    int m_run = 0;
    QList<Coordinate> m_points;
    bool m_delivered = false;
    std::optional<Region> m_camera;
};
