#include "VideoThumbnailer.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace platform {
namespace {

// Plays one file, without sound, until the first frame, a failure or the time limit, whichever
// comes first; `done` is emitted once, from the event loop.
class FrameGrab final : public QObject
{
    Q_OBJECT

public:
    FrameGrab(const QString &file, std::chrono::milliseconds limit)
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
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this] { finish({}); });
        m_limit.start(limit);
        m_player.setSource(QUrl::fromLocalFile(file));
        m_player.play();
    }

    const QVideoFrame &frame() const { return m_frame; }

signals:
    void done();

private:
    void finish(const QVideoFrame &frame)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_frame = frame;
        m_limit.stop();
        // Not from inside the player's own report: the waiting coroutine may delete it next.
        QMetaObject::invokeMethod(this, &FrameGrab::done, Qt::QueuedConnection);
    }

    QMediaPlayer m_player;
    QVideoSink m_sink;
    QTimer m_limit;
    QVideoFrame m_frame;
    bool m_finished = false;
};

QImage fitted(const QVideoFrame &frame, int box)
{
    QImage image = frame.toImage();
    if (image.width() > box || image.height() > box)
        image = image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QCoro::Task<QImage> MediaVideoThumbnailer::firstFrame(QString file, int box)
{
    const auto grab = std::make_unique<FrameGrab>(file, m_limit);
    co_await qCoro(grab.get(), &FrameGrab::done);
    const QVideoFrame frame = grab->frame();
    if (!frame.isValid())
        co_return QImage();
    QFuture<QImage> fitting = QtConcurrent::run(fitted, frame, box);
    co_return co_await fitting;
}

} // namespace platform

#include "VideoThumbnailer.moc"
