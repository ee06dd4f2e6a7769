/*
 * Carries camera frames from the engine's worker to the main thread. On the worker, take() fits a
 * picture for the preview and keeps the whole frame if one is wanted; handOn() then shows the
 * first and emits the second from the event loop. Between them lies a single slot under
 * m_handOver, where a newer frame replaces one not yet handed on.
 */
#include "platform/CameraFrameSource.h"

#include "platform/CameraEngine.h"
#include "platform/FramePreview.h"

#include <utility>

namespace platform {

CameraFrameSource::CameraFrameSource(QObject *parent) : FrameSource(parent)
{
    if (const CameraEngine *engine = cameraEngine())
        m_camera = engine->openCamera(
            [](void *source, const QImage &frame) { static_cast<CameraFrameSource *>(source)->take(frame); }, this);
}

CameraFrameSource::~CameraFrameSource()
{
    // Waits for a frame being taken on the worker; none comes after.
    if (m_camera)
        cameraEngine()->closeCamera(m_camera);
}

void CameraFrameSource::setPreview(FramePreview *preview)
{
    if (preview == m_preview)
        return;
    disconnect(m_shownChanges);
    m_preview = preview;
    if (preview)
        m_shownChanges = connect(preview, &FramePreview::shownPixelsChanged, this, &CameraFrameSource::updateShown);
    updateShown();
    emit previewChanged();
}

// Copies the size under the lock, so that the worker reads m_shown and never has to touch the
// preview.
void CameraFrameSource::updateShown()
{
    const QSize shown = m_preview ? m_preview->shownPixels() : QSize();
    const QMutexLocker locker(&m_handOver);
    m_shown = shown;
}

void CameraFrameSource::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    updateRunning();
    emit activeChanged();
}

void CameraFrameSource::updateRunning()
{
    if (!m_camera)
        return;
    if (m_active)
        cameraEngine()->startCamera(m_camera);
    else
        cameraEngine()->stopCamera(m_camera);
}

void CameraFrameSource::take(const QImage &frame)
{
    QSize shown;
    {
        const QMutexLocker locker(&m_handOver);
        shown = m_shown;
    }
    // Fitted outside the lock, so the main thread does not wait for the scaling.
    QImage fitted = FramePreview::fitted(frame, shown);
    const bool whole = wanted();
    {
        const QMutexLocker locker(&m_handOver);
        m_previewFrame = std::move(fitted);
        m_scannerFrame = whole ? frame : QImage();
        // If three frames come before the event loop turns, one call is queued and it delivers the
        // third.
        if (std::exchange(m_handingOn, true))
            return;
    }
    QMetaObject::invokeMethod(this, &CameraFrameSource::handOn, Qt::QueuedConnection);
}

void CameraFrameSource::handOn()
{
    QImage shown;
    QImage whole;
    {
        const QMutexLocker locker(&m_handOver);
        shown = std::exchange(m_previewFrame, QImage());
        whole = std::exchange(m_scannerFrame, QImage());
        // Cleared under the same lock that empties the slot, so the next frame queues a new call.
        m_handingOn = false;
    }
    // A call queued before the camera was switched off can still arrive; its frame is dropped.
    if (!m_active)
        return;
    if (m_preview && !shown.isNull())
        m_preview->show(shown);
    if (!whole.isNull() && wanted())
        emit frameArrived(whole);
}

} // namespace platform
