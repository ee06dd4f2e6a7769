#include "platform/CameraEngine.h"

#include "platform/EngineExport.h"

#include <QCamera>
#include <QCameraDevice>
#include <QFutureWatcher>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <optional>
#include <utility>

namespace {

using platform::CameraEngine;

// The default camera feeding a sink of its own. The sink may report from the backend's streaming
// thread: each frame is only kept there (the newest wins), and converted on the camera's one
// worker, so neither that thread nor the main thread waits on a conversion.
class Camera
{
public:
    Camera(const QCameraDevice &device, CameraEngine::Take *take, void *context)
        : m_camera(device), m_take(take), m_context(context)
    {
        m_worker.setMaxThreadCount(1);
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame &frame) { keep(frame); },
            Qt::DirectConnection);
    }

    ~Camera()
    {
        m_camera.stop();
        {
            const QMutexLocker locker(&m_mutex);
            m_closed = true;
            m_newest.reset();
        }
        m_worker.waitForDone();
        m_session.setVideoSink(nullptr);
    }

    void start() { m_camera.start(); }
    void stop() { m_camera.stop(); }

private:
    void keep(const QVideoFrame &frame)
    {
        if (!frame.isValid())
            return;
        const QMutexLocker locker(&m_mutex);
        if (m_closed)
            return;
        m_newest = frame;
        if (m_converting)
            return;
        m_converting = true;
        m_worker.start([this] { convert(); });
    }

    // On the worker: the newest frame, then any that came meanwhile, until none waits.
    void convert()
    {
        for (;;) {
            QVideoFrame frame;
            {
                const QMutexLocker locker(&m_mutex);
                if (m_closed || !m_newest) {
                    m_converting = false;
                    return;
                }
                frame = *std::exchange(m_newest, std::nullopt);
            }
            const QImage picture = frame.toImage();
            if (!picture.isNull())
                m_take(m_context, picture);
        }
    }

    // Declared first, ended last: the camera and its session stop feeding the sink before it goes.
    QVideoSink m_sink;
    QCamera m_camera;
    QMediaCaptureSession m_session;
    CameraEngine::Take *const m_take;
    void *const m_context;
    QThreadPool m_worker;
    QMutex m_mutex;
    std::optional<QVideoFrame> m_newest;
    bool m_converting = false;
    bool m_closed = false;
};

QImage fitted(const QVideoFrame &frame, int box)
{
    QImage image = frame.toImage();
    if (image.width() > box || image.height() > box)
        image = image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Plays one file, without sound, until the first frame, a failure or the time limit, whichever
// comes first; the frame is fitted on a worker and reported once, from the event loop.
class FrameGrab final : public QObject
{
public:
    FrameGrab(const QString &file, int box, std::chrono::milliseconds limit, CameraEngine::Grabbed *grabbed,
              void *context)
        : m_box(box), m_grabbed(grabbed), m_context(context)
    {
        m_player.setVideoSink(&m_sink);
        // The sink may report from the decoder's thread: this object's context queues it.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            if (frame.isValid())
                finish(frame);
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this] { finish({}); });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
                finish({});
        });
        // Not from inside the watcher's own report: the receiver may end this grab.
        connect(
            &m_fitting, &QFutureWatcher<QImage>::finished, this, [this] { report(m_fitting.result()); },
            Qt::QueuedConnection);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this] { finish({}); });
        m_limit.start(limit);
        m_player.setSource(QUrl::fromLocalFile(file));
        m_player.play();
    }

private:
    void finish(const QVideoFrame &frame)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_limit.stop();
        if (frame.isValid()) {
            m_fitting.setFuture(QtConcurrent::run(fitted, frame, m_box));
            return;
        }
        // Not from inside the player's own report: the receiver may end this grab.
        QMetaObject::invokeMethod(
            this, [this] { report({}); }, Qt::QueuedConnection);
    }

    void report(const QImage &frame) { m_grabbed(m_context, frame); }

    const int m_box;
    CameraEngine::Grabbed *const m_grabbed;
    void *const m_context;
    QMediaPlayer m_player;
    QVideoSink m_sink;
    QTimer m_limit;
    QFutureWatcher<QImage> m_fitting;
    bool m_finished = false;
};

const CameraEngine engine{
    .hasCamera = [] { return !QMediaDevices::videoInputs().isEmpty(); },
    .openCamera = [](CameraEngine::Take *take, void *context) -> void * {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        return device.isNull() ? nullptr : new Camera(device, take, context);
    },
    .startCamera = [](void *camera) { static_cast<Camera *>(camera)->start(); },
    .stopCamera = [](void *camera) { static_cast<Camera *>(camera)->stop(); },
    .closeCamera = [](void *camera) { delete static_cast<Camera *>(camera); },
    .grabFirstFrame = [](const QString &file, int box, int limitMs, CameraEngine::Grabbed *grabbed, void *context)
        -> void * { return new FrameGrab(file, box, std::chrono::milliseconds(limitMs), grabbed, context); },
    .endGrab = [](void *grab) { delete static_cast<FrameGrab *>(grab); },
};

} // namespace

KX_ENGINE_EXPORT const platform::CameraEngine *kx_camera_engine()
{
    return &engine;
}
