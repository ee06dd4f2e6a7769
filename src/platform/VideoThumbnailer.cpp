#include "VideoThumbnailer.h"

#include "platform/CameraEngine.h"

#include <QCoroSignal>
#include <QScopeGuard>

#include <memory>

namespace platform {
namespace {

// Where the engine's grab reports; the coroutine waits on `done`.
class Waiting final : public QObject
{
    Q_OBJECT

public:
    QImage frame;

signals:
    void done();
};

} // namespace

QCoro::Task<QImage> MediaVideoThumbnailer::firstFrame(QString file, int box)
{
    const CameraEngine *engine = cameraEngine();
    if (!engine)
        co_return QImage();
    const auto waiting = std::make_unique<Waiting>();
    void *grab = engine->grabFirstFrame(
        file, box, int(m_limit.count()),
        [](void *context, const QImage &frame) {
            auto *into = static_cast<Waiting *>(context);
            into->frame = frame;
            emit into->done();
        },
        waiting.get());
    // Ended however the wait ends, the coroutine destroyed while waiting too.
    const auto end = qScopeGuard([engine, grab] { engine->endGrab(grab); });
    co_await qCoro(waiting.get(), &Waiting::done);
    co_return waiting->frame;
}

} // namespace platform

#include "VideoThumbnailer.moc"
