#pragma once

#include "sensors/LocationSource.h"

#include <QGeoPositionInfoSource>
#include <QString>

#include <memory>

// Fixes from Qt Positioning. A desktop asks no one for access, so what access is granted is
// learnt from what happens: without a positioning source it is restricted, after an access error
// denied, after the first fix granted at all times, and not determined before either. Asking for
// access is asking for a first fix.
class QtLocationSource final : public LocationSource
{
    Q_OBJECT

public:
    // The setting naming an NMEA log to replay in place of the system's positioning (the demo's).
    static inline const QString nmeaLogKey = QStringLiteral("findMy.nmeaLog");
    static constexpr int fixTimeoutMs = 30'000;
    static constexpr int significantIntervalMs = 15 * 60'000;

    // The system's source, or the NMEA replay the defaults name.
    QtLocationSource();
    // Over `source`; none means there is no positioning on this device.
    explicit QtLocationSource(std::unique_ptr<QGeoPositionInfoSource> source);
    ~QtLocationSource() override;

    Authorization authorization() const override;
    void requestWhenInUse() override { requestLocation(); }
    void requestAlways() override { requestLocation(); }
    void requestLocation() override;
    void startSignificantChanges() override;
    void stopSignificantChanges() override;

private:
    void positioned(const QGeoPositionInfo &fix);
    void erred(QGeoPositionInfoSource::Error error);

    std::unique_ptr<QGeoPositionInfoSource> m_source;
    bool m_denied = false;
    bool m_fixed = false;
};
