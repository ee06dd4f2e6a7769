#pragma once

#include "platform/SpeechOutput.h"

#include <QBuffer>

class QAudioOutput;
class QMediaPlayer;

namespace platform {

// A QMediaPlayer and its QAudioOutput for one file, fed from memory.
class QtSoundPlayer final : public SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QByteArray audioFile, QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play() override;
    void stop() override;

private:
    void follow();
    void end(bool loaded);

    QBuffer m_file;
    QMediaPlayer *m_player;
    QAudioOutput *m_output;
    bool m_loaded = false;
    bool m_ended = false;
};

} // namespace platform
