#pragma once

#include "platform/Shared.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <chrono>

namespace platform {

class MediaVideoThumbnailer;

// A video's preview: its first frame, fitted to a square box, 600 × 600 unless the caller names
// another. The program's own plays the file through Qt Multimedia, in the camera engine
// (CameraEngine.h); tests put a fake in place.
class VideoThumbnailer : public Shared<VideoThumbnailer, MediaVideoThumbnailer>
{
public:
    static constexpr int bound = 600;

    virtual ~VideoThumbnailer() = default;
    // The first frame of the video at `file`, fitted to `box` × `box`; a null image when it cannot
    // be had.
    virtual QCoro::Task<QImage> firstFrame(QString file, int box = bound) = 0;
};

// Plays the file silently until its first frame arrives, within a time limit; the frame is
// converted and fitted on a worker. Without the camera engine there is no preview.
class MediaVideoThumbnailer final : public VideoThumbnailer
{
public:
    explicit MediaVideoThumbnailer(std::chrono::milliseconds limit = std::chrono::seconds(5)) : m_limit(limit) {}

    QCoro::Task<QImage> firstFrame(QString file, int box = bound) override;

private:
    std::chrono::milliseconds m_limit;
};

} // namespace platform
