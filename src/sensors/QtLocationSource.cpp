/*
 * Opens the positioning engine when first needed and works out the access from what the engine
 * then reports. source() opens it once and gives it two callbacks with this object as their
 * context. A fix or a refusal updates the access through changeAccess(), while other errors only
 * emit failed().
 */
#include "sensors/QtLocationSource.h"

#include "platform/Defaults.h"
#include "platform/EngineLibrary.h"
#include "sensors/PositionEngine.h"

#include <QFile>

#include <cmath>

namespace {

const PositionEngine *engine()
{
    return platform::engineTable<PositionEngine>(positionEngineFile, "kx_position_engine");
}

} // namespace

QtLocationSource::QtLocationSource()
    : QtLocationSource(QString(), platform::standardDefaults()->value(nmeaLogKey).toString())
{
}

QtLocationSource::QtLocationSource(QString plugin, QString nmeaLog)
    : m_plugin(std::move(plugin)), m_nmeaLog(std::move(nmeaLog))
{
}

QtLocationSource::~QtLocationSource()
{
    // A source exists only if the engine loaded, so its table needs no check here.
    if (m_source)
        engine()->close(m_source);
}

void *QtLocationSource::source() const
{
    if (m_opened)
        return m_source;
    // Set before the attempt, so a failed opening is not tried again and authorization() stays
    // Restricted for this object's life.
    m_opened = true;
    if (engine()) {
        // Both byte arrays are named so that the pointers into them stay valid throughout the
        // open() call.
        const QByteArray plugin = m_plugin.toUtf8();
        const QByteArray log = QFile::encodeName(m_nmeaLog);
        m_source = engine()->open(
            m_plugin.isEmpty() ? nullptr : plugin.constData(), m_nmeaLog.isEmpty() ? nullptr : log.constData(),
            [](void *self, double latitude, double longitude, double accuracy, long long at, bool timed) {
                static_cast<QtLocationSource *>(self)->positioned(
                    {latitude, longitude, std::isfinite(accuracy) && accuracy >= 0 ? accuracy : -1,
                     timed ? QDateTime::fromMSecsSinceEpoch(at, Qt::UTC) : QDateTime()});
            },
            [](void *self, bool denied) { static_cast<QtLocationSource *>(self)->erred(denied); },
            // Opened by a reading too; what comes later changes the source.
            const_cast<QtLocationSource *>(this));
    }
    return m_source;
}

LocationSource::Authorization QtLocationSource::authorization() const
{
    if (!source())
        return Authorization::Restricted;
    // Tested before m_fixed, because a refusal after an earlier fix leaves m_fixed set.
    if (m_denied)
        return Authorization::Denied;
    return m_fixed ? Authorization::AuthorizedAlways : Authorization::NotDetermined;
}

void QtLocationSource::requestLocation()
{
    if (source())
        engine()->requestFix(m_source, fixTimeoutMs);
}

void QtLocationSource::startSignificantChanges()
{
    if (source())
        engine()->startUpdates(m_source, significantIntervalMs);
}

void QtLocationSource::stopSignificantChanges()
{
    // Nothing was started before the source is opened.
    if (m_source)
        engine()->stopUpdates(m_source);
}

void QtLocationSource::positioned(const LocationFix &fix)
{
    // Access changes first, so listeners of authorizationChanged, such as PhoneLocator's begin(),
    // act before the fix is delivered. A fix also lifts an earlier refusal.
    changeAccess(false, true);
    emit located({fix});
}

void QtLocationSource::erred(bool denied)
{
    if (!denied) {
        emit failed();
        return;
    }
    changeAccess(true, m_fixed);
}

void QtLocationSource::changeAccess(bool denied, bool fixed)
{
    // Compares the derived access, not the flags: a second fix in a row is AuthorizedAlways before
    // and after, so nothing is emitted.
    const Authorization before = authorization();
    m_denied = denied;
    m_fixed = fixed;
    if (authorization() != before)
        emit authorizationChanged();
}
