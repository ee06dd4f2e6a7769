/*
 * Wraps a Qt Positioning source in a table of plain functions, so the caller holds only an untyped
 * pointer. open() picks the source and connects its updates and errors to the caller's callbacks;
 * the other entries turn the pointer back into the source and act on it. That pointer must come
 * from open() and must not be used after close(), which deletes the source.
 */
#include "sensors/PositionEngine.h"

#include "platform/EngineExport.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace {

QGeoPositionInfoSource &of(void *source)
{
    return *static_cast<QGeoPositionInfoSource *>(source);
}

// The replay of an NMEA log, read by the source itself rather than through the plugin: tests
// run in Qt's test mode, where the plugin is not offered.
QGeoPositionInfoSource *replay(const char *log)
{
    auto *const source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    // The file is the source's child, so deleting the source, here or in close(), deletes it too.
    auto *const file = new QFile(QFile::decodeName(log), source);
    if (!file->open(QIODevice::ReadOnly)) {
        delete source;
        return nullptr;
    }
    source->setDevice(file);
    return source;
}

void *open(const char *plugin, const char *nmeaLog, PositionEngine::TakeFix *take, PositionEngine::TakeError *fail,
           void *context)
{
    // A log takes precedence over a plugin when both are given.
    QGeoPositionInfoSource *const source = nmeaLog ? replay(nmeaLog)
        : plugin ? QGeoPositionInfoSource::createSource(QString::fromUtf8(plugin), nullptr)
                 : QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (!source)
        return nullptr;
    // The callbacks keep the bare context pointer, so whatever it points to must last until
    // close().
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                     [take, context](const QGeoPositionInfo &fix) {
                         // A missing time is passed as 0 with a false flag, since 0 alone would
                         // also mean the epoch.
                         const QDateTime at = fix.timestamp();
                         take(context, fix.coordinate().latitude(), fix.coordinate().longitude(),
                              fix.attribute(QGeoPositionInfo::HorizontalAccuracy),
                              at.isValid() ? at.toMSecsSinceEpoch() : 0, at.isValid());
                     });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
                     [fail, context](QGeoPositionInfoSource::Error error) {
                         // Only AccessError counts as denied; other errors, such as a timeout,
                         // arrive as plain failures.
                         if (error != QGeoPositionInfoSource::NoError)
                             fail(context, error == QGeoPositionInfoSource::AccessError);
                     });
    return source;
}

const PositionEngine engine{
    .open = open,
    .requestFix = [](void *source, int timeoutMs) { of(source).requestUpdate(timeoutMs); },
    .startUpdates =
        [](void *source, int intervalMs) {
            of(source).setUpdateInterval(intervalMs);
            of(source).startUpdates();
        },
    .stopUpdates = [](void *source) { of(source).stopUpdates(); },
    .close = [](void *source) { delete &of(source); },
};

} // namespace

KX_ENGINE_EXPORT const PositionEngine *kx_position_engine()
{
    return &engine;
}
