#pragma once

#include "platform/Shared.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <limits>

// One position fix: where, how sure, and when.
struct LocationFix
{
    double latitude = std::numeric_limits<double>::quiet_NaN(); // degrees
    double longitude = std::numeric_limits<double>::quiet_NaN();
    double accuracy = -1; // metres across; -1 when the fix came without one
    QDateTime at;

    // Whether it names a place on the Earth.
    bool isPlaced() const;
    // The great-circle distance to `other`, in metres.
    double metresTo(const LocationFix &other) const;
};

// Where the phone's position fixes come from, and whether the user lets them come. Fixes are
// asked for one at a time, or as the phone moves far (significant changes, which also come while
// the program is in the background). Main thread only: its signals come on the main thread.
class LocationSource : public QObject, public platform::Shared<LocationSource>
{
    Q_OBJECT

public:
    enum class Authorization { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };
    Q_ENUM(Authorization)

    using QObject::QObject;

    virtual Authorization authorization() const = 0;
    // Ask the user for access while the program is open, or at all times.
    virtual void requestWhenInUse() = 0;
    virtual void requestAlways() = 0;
    // One fix, which comes later through `located`, or `failed`.
    virtual void requestLocation() = 0;
    virtual void startSignificantChanges() = 0;
    virtual void stopSignificantChanges() = 0;

signals:
    void authorizationChanged();
    // The newest fix is the last.
    void located(const QList<LocationFix> &fixes);
    // A fix could not be had; the reason is not for the user.
    void failed();
};
