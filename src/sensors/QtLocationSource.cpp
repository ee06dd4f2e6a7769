#include "sensors/QtLocationSource.h"

#include "platform/Defaults.h"

#include <QVariantMap>

namespace {

std::unique_ptr<QGeoPositionInfoSource> systemSource()
{
    const QString log = platform::standardDefaults()->value(QtLocationSource::nmeaLogKey).toString();
    if (log.isEmpty())
        return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
    const QVariantMap parameters{{QStringLiteral("nmea.source"), log}};
    return std::unique_ptr<QGeoPositionInfoSource>(
        QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, nullptr));
}

} // namespace

QtLocationSource::QtLocationSource() : QtLocationSource(systemSource()) {}

QtLocationSource::QtLocationSource(std::unique_ptr<QGeoPositionInfoSource> source) : m_source(std::move(source))
{
    if (!m_source)
        return;
    connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, this, &QtLocationSource::positioned);
    connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, this, &QtLocationSource::erred);
}

QtLocationSource::~QtLocationSource() = default;

LocationSource::Authorization QtLocationSource::authorization() const
{
    if (!m_source)
        return Authorization::Restricted;
    if (m_denied)
        return Authorization::Denied;
    return m_fixed ? Authorization::AuthorizedAlways : Authorization::NotDetermined;
}

void QtLocationSource::requestLocation()
{
    if (m_source)
        m_source->requestUpdate(fixTimeoutMs);
}

void QtLocationSource::startSignificantChanges()
{
    if (!m_source)
        return;
    m_source->setUpdateInterval(significantIntervalMs);
    m_source->startUpdates();
}

void QtLocationSource::stopSignificantChanges()
{
    if (m_source)
        m_source->stopUpdates();
}

void QtLocationSource::positioned(const QGeoPositionInfo &fix)
{
    const Authorization before = authorization();
    m_fixed = true;
    m_denied = false;
    if (authorization() != before)
        emit authorizationChanged();
    emit located({fix});
}

void QtLocationSource::erred(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::NoError)
        return;
    if (error != QGeoPositionInfoSource::AccessError) {
        emit failed();
        return;
    }
    const Authorization before = authorization();
    m_denied = true;
    if (authorization() != before)
        emit authorizationChanged();
}
