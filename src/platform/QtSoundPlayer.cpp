/*
 * Plays one file from memory through the engine and reports its end at most once. The engine's
 * events reach tell(), which notes a load and takes any other event as the end; end() then emits
 * finished() if the file had loaded and unplayable() if not.
 */
#include "platform/QtSoundPlayer.h"

#include "platform/AudioEngine.h"

#include <QTimer>

namespace platform {

QtSoundPlayer::QtSoundPlayer(QByteArray audioFile, QObject *parent) : SoundPlayer(parent)
{
    if (const AudioEngine *engine = audioEngine())
        m_player = engine->openPlayer(
            audioFile.constData(), audioFile.size(),
            [](void *player, int event) { static_cast<QtSoundPlayer *>(player)->tell(event); }, this);
}

QtSoundPlayer::~QtSoundPlayer()
{
    m_ended = true;
    if (m_player)
        audioEngine()->closePlayer(m_player);
}

void QtSoundPlayer::tell(int event)
{
    if (event == AudioEngine::Loaded)
        m_loaded = true;
    else
        end(m_loaded);
}

void QtSoundPlayer::play()
{
    if (m_player)
        audioEngine()->play(m_player);
    else
        // Told on a later turn, as a player's own failure is, not before play() returns.
        QTimer::singleShot(0, this, [this] { end(false); });
}

void QtSoundPlayer::stop()
{
    // Set before the engine is told, so that an end event caused by stopping emits nothing.
    m_ended = true;
    if (m_player)
        audioEngine()->stopPlayer(m_player);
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
