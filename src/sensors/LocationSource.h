#pragma once

#include "platform/Shared.h"

#include <QGeoPositionInfo>
#include <QList>
#include <QObject>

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
    void located(const QList<QGeoPositionInfo> &fixes);
    // A fix could not be had; the reason is not for the user.
    void failed();
};
