#pragma once

#include "platform/SpeechOutput.h"
#include "platform/SpeechStream.h"

#include <QTimer>

#include <memory>

namespace platform {

// Speech played as it is made: the audio engine's sink (Qt Multimedia's QAudioSink) on the
// default output, fed from a SpeechStream. It is fed by turns of the event loop, as the output
// takes no more than it has room for, and ends once the stream is at its end and the output has
// played all it was given. Without the engine it is unplayable.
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

    void changed(int state, bool failed);

    std::shared_ptr<SpeechStream> m_speech;
    // The engine's sink, once the rate is known.
    void *m_sink = nullptr;
    // Taken from the stream, not yet accepted by the output.
    QByteArray m_pending;
    QTimer m_feeding;
    bool m_heard = false;
    bool m_ended = false;
};

} // namespace platform
