#pragma once

#include <QImage>
#include <QObject>
#include <QVideoFrame>
#include <QtQml/qqmlregistration.h>

namespace platform {

// Where the code scanner's pictures come from: the camera, or a test feeding images.
class FrameSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FrameSource is an interface; use CameraFrameSource")

public:
    using QObject::QObject;

    // The scanner clears this while it is busy with a frame; a source may skip preparing frames
    // meanwhile, since they would be dropped anyway.
    bool wanted() const { return m_wanted; }
    void setWanted(bool wanted) { m_wanted = wanted; }

signals:
    void frameArrived(const QImage &frame);
    // A camera's frame as it comes; the scanner turns it into a picture on its own worker.
    void videoFrameArrived(const QVideoFrame &frame);

private:
    bool m_wanted = true;
};

} // namespace platform
