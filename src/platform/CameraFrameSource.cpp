#include "platform/CameraFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoFrame>

namespace platform {

CameraFrameSource::CameraFrameSource(QObject *parent) : FrameSource(parent)
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return;
    m_camera = new QCamera(device, this);
    m_session.setCamera(m_camera);
}

CameraFrameSource::~CameraFrameSource()
{
    if (m_camera)
        m_camera->stop();
}

void CameraFrameSource::setVideoSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    disconnect(m_frames);
    m_sink = sink;
    m_session.setVideoSink(sink);
    if (sink)
        m_frames = connect(sink, &QVideoSink::videoFrameChanged, this, &CameraFrameSource::onFrame);
    emit videoSinkChanged();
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
        m_camera->start();
    else
        m_camera->stop();
}

void CameraFrameSource::onFrame(const QVideoFrame &frame)
{
    if (m_active && wanted() && frame.isValid())
        emit videoFrameArrived(frame);
}

} // namespace platform
