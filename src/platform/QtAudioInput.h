#pragma once

#include "platform/AudioInput.h"

#include <QAudioSource>
#include <QObject>
#include <QPointer>

#include <memory>

namespace platform {

// The default audio input through QAudioSource, read as it arrives and cut into whole buffers of
// the tap's size; a last part smaller than that is dropped when it stops. Stopped when the
// program is about to quit, as the output is.
class QtAudioInput final : public QObject, public AudioInput
{
    Q_OBJECT

public:
    QtAudioInput();

    QAudioFormat format() const override;
    void installTap(int frames, Tap tap) override;
    void removeTap() override;
    std::optional<QString> start() override;
    void stop() override;
    bool isRunning() const override { return m_source != nullptr; }

private:
    void read();

    std::unique_ptr<QAudioSource> m_source;
    QPointer<QIODevice> m_device;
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
