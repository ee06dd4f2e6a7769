#pragma once

#include <QImage>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <atomic>

namespace platform {

// Where the code scanner's pictures come from: the camera, or a test feeding images.
class FrameSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FrameSource is an interface; use CameraFrameSource")

public:
    using QObject::QObject;

    // The scanner clears this while it is busy with a frame; a source may skip handing frames on
    // meanwhile, since they would be dropped anyway. Read on any thread.
    bool wanted() const { return m_wanted.load(std::memory_order_relaxed); }
    void setWanted(bool wanted) { m_wanted.store(wanted, std::memory_order_relaxed); }

signals:
    // A whole frame, on the main thread; a camera's is already converted off it.
    void frameArrived(const QImage &frame);

private:
    std::atomic<bool> m_wanted = true;
};

} // namespace platform
