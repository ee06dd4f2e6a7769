#pragma once

#include "platform/FramePreview.h"
#include "platform/FrameSource.h"

#include <QMutex>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace platform {

// The default camera as a frame source, through the camera engine (CameraEngine.h), which loads
// with the first one made. Its pictures go to `preview`, fitted there to the size it is shown at,
// and, while wanted, whole to the scanner. Without a camera (or the engine) it stays unconfigured
// and never starts; nothing is reported, the preview just stays black.
//
// The camera starts and stops on the main thread; Qt Multimedia's backends do so without blocking.
// Each frame is converted and fitted on the camera's worker (take()); the main thread only hands
// on the newest pictures, once per turn of its event loop however many frames came meanwhile.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(platform::FramePreview *preview READ preview WRITE setPreview NOTIFY previewChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool configured READ configured CONSTANT)

public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    FramePreview *preview() const { return m_preview; }
    void setPreview(FramePreview *preview);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool configured() const { return m_camera != nullptr; }

    // One camera frame, on the camera's worker: fitted for the preview there, then handed on from
    // the main thread.
    void take(const QImage &frame);

signals:
    void previewChanged();
    void activeChanged();

private:
    void updateRunning();
    void updateShown();
    void handOn();

    void *m_camera = nullptr;
    QPointer<FramePreview> m_preview;
    QMetaObject::Connection m_shownChanges;
    bool m_active = false;

    // Shared with the worker.
    QMutex m_handOver;
    QSize m_shown;          // the preview's pixels
    QImage m_previewFrame;  // the newest frame fitted to them
    QImage m_scannerFrame;  // the newest frame whole, while wanted
    bool m_handingOn = false;
};

} // namespace platform
