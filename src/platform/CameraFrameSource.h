#pragma once

#include "platform/FrameSource.h"

#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

class QCamera;
class QVideoFrame;

namespace platform {

// The default camera as a frame source. Its pictures go to `videoSink` (a VideoOutput's, so the
// preview shows them) and, while wanted, on to the scanner. Without a camera it stays unconfigured
// and never starts; nothing is reported, the preview just stays black.
//
// QCamera and its capture session belong to the thread of the video sink they feed (the preview's,
// on the main thread), so they start and stop there; Qt Multimedia's backends start the camera
// without blocking. Each frame goes on as it comes: the scanner converts it on its own worker.
class CameraFrameSource : public FrameSource
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool configured READ configured CONSTANT)

public:
    explicit CameraFrameSource(QObject *parent = nullptr);
    ~CameraFrameSource() override;

    QVideoSink *videoSink() const { return m_sink; }
    void setVideoSink(QVideoSink *sink);
    bool active() const { return m_active; }
    void setActive(bool active);
    bool configured() const { return m_camera != nullptr; }

signals:
    void videoSinkChanged();
    void activeChanged();

private:
    void onFrame(const QVideoFrame &frame);
    void updateRunning();

    QMediaCaptureSession m_session;
    QCamera *m_camera = nullptr;
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_frames;
    bool m_active = false;
};

} // namespace platform
