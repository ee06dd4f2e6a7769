#pragma once

#include "platform/SpeechOutput.h"

namespace platform {

// The audio engine's player (Qt Multimedia's QMediaPlayer and its QAudioOutput) for one file, fed
// from memory. Without the engine nothing plays: it is unplayable.
class QtSoundPlayer final : public SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QByteArray audioFile, QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play() override;
    void stop() override;

private:
    void tell(int event);
    void end(bool loaded);

    // The engine's player; none without the engine.
    void *m_player = nullptr;
    bool m_loaded = false;
    bool m_ended = false;
};

} // namespace platform
