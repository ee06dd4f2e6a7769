#pragma once

#include "platform/SpeechOutput.h"
#include "platform/SpeechStream.h"

#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

namespace platform {

// Speech played as it is made: a QAudioSink on the default output, fed from a SpeechStream. It
// is fed by turns of the event loop, as the output takes no more than it has room for, and ends
// once the stream is at its end and the output has played all it was given.
class QtStreamPlayer final : public SoundPlayer
{
    Q_OBJECT

public:
    explicit QtStreamPlayer(std::shared_ptr<SpeechStream> speech, QObject *parent = nullptr);
    ~QtStreamPlayer() override;

    void play() override;
    void stop() override;

private:
    bool open();
    void feed();
    void end();

    std::shared_ptr<SpeechStream> m_speech;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_output = nullptr;
    // Taken from the stream, not yet accepted by the output.
    QByteArray m_pending;
    QTimer m_feeding;
    bool m_heard = false;
    bool m_ended = false;
};

} // namespace platform
