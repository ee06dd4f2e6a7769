#include "platform/QtSoundPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

QtSoundPlayer::QtSoundPlayer(QByteArray audioFile, QObject *parent)
    : SoundPlayer(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_file.setData(audioFile);
    m_file.open(QIODevice::ReadOnly);
    m_player->setAudioOutput(m_output);
    follow();
}

QtSoundPlayer::~QtSoundPlayer()
{
    m_ended = true;
    // The player reads the file from its own threads: it goes first.
    delete m_player;
}

void QtSoundPlayer::follow()
{
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            m_loaded = true;
            break;
        case QMediaPlayer::EndOfMedia:
        case QMediaPlayer::InvalidMedia:
            end(m_loaded);
            break;
        default:
            break;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { end(m_loaded); });
    // Stopped by anything but us, the end of the file included.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            end(m_loaded);
    });
}

void QtSoundPlayer::play()
{
    // Qt 6.4's GStreamer player ignores a stream handed over without a name. This one is fixed
    // and says nothing of the kind of audio: that is found in the bytes.
    m_player->setSourceDevice(&m_file, QUrl(QStringLiteral("speech")));
    m_player->play();
}

void QtSoundPlayer::stop()
{
    m_ended = true;
    m_player->stop();
}

void QtSoundPlayer::end(bool loaded)
{
    if (m_ended)
        return;
    m_ended = true;
    if (loaded)
        emit finished();
    else
        emit unplayable();
}

} // namespace platform
