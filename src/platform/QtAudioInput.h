#pragma once

#include "platform/AudioInput.h"

#include <QByteArray>
#include <QObject>

namespace platform {

// The default audio input through the audio engine's (Qt Multimedia's QAudioSource), read as it
// arrives and cut into whole blocks of the tap's size; a last part smaller than that is dropped
// when it stops. Stopped when the program is about to quit, as the output is. Without the engine
// there is no microphone.
class QtAudioInput final : public QObject, public AudioInput
{
    Q_OBJECT

public:
    QtAudioInput();
    ~QtAudioInput() override;

    AudioFormat format() const override;
    void installTap(int frames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return m_source != nullptr; }

private:
    void read(const char *bytes, qsizetype size);

    // The engine's input while it listens, in `m_format`.
    void *m_source = nullptr;
    AudioFormat m_format;
    QByteArray m_pending;
    int m_frames = 0;
    Tap m_tap;
};

class DesktopAudioInputs final : public AudioInputs
{
public:
    std::unique_ptr<AudioInput> open() override;
};

} // namespace platform
