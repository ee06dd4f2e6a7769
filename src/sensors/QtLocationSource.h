#pragma once

#include "sensors/LocationSource.h"

#include <QString>

// Fixes from Qt Positioning, which loads at the source's first use (PositionEngine.h): the first
// call of any kind opens it. A desktop asks no one for access, so what access is granted is learnt
// from what happens: without a positioning source (or the engine) it is restricted, after an
// access error denied, after the first fix granted at all times, and not determined before either.
// Asking for access is asking for a first fix.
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
    // The source of Qt's positioning plugin `plugin` (the system's default when empty), or the
    // replay of the NMEA log `nmeaLog` when one is named.
    QtLocationSource(QString plugin, QString nmeaLog);
    ~QtLocationSource() override;

    Authorization authorization() const override;
    void requestWhenInUse() override { requestLocation(); }
    void requestAlways() override { requestLocation(); }
    void requestLocation() override;
    void startSignificantChanges() override;
    void stopSignificantChanges() override;

private:
    // The source, opened at the first call; null when there is none.
    void *source() const;
    void positioned(const LocationFix &fix);
    void erred(bool denied);
    void changeAccess(bool denied, bool fixed);

    QString m_plugin;
    QString m_nmeaLog;
    mutable bool m_opened = false;
    mutable void *m_source = nullptr;
    bool m_denied = false;
    bool m_fixed = false;
};
