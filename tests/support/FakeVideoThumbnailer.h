#pragma once

#include "platform/VideoThumbnailer.h"

#include <QStringList>

// Answers every video with `frame` (a null image: no preview) and writes down the files and boxes
// asked about; the shared video thumbnailer for its lifetime.
class FakeVideoThumbnailer final : public platform::VideoThumbnailer
{
public:
    QCoro::Task<QImage> firstFrame(QString file, int box = bound) override
    {
        asked << file;
        boxes << box;
        co_return frame;
    }

    QImage frame;
    QStringList asked;
    QList<int> boxes;

private:
    const Scope m_scope{*this};
};
