#pragma once

#include "platform/AudioFormat.h"
#include "platform/Shared.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The microphone as one listener sees it: its own format, a tap that receives what it hears in
// blocks of a fixed number of frames, and starting and stopping. Main thread only: the tap runs
// there too.
class AudioInput
{
public:
    using Tap = std::function<void(const AudioBlock &block)>;

    virtual ~AudioInput() = default;

    // The format blocks come in; not valid (no rate, no channel) when there is no microphone.
    virtual AudioFormat format() const = 0;
    // Every block of `frames` frames in format() goes to `tap`, unchanged, from start() on.
    virtual void installTap(int frames, Tap tap) = 0;
    virtual void removeTap() = 0;
    // The failure's text, or nothing once it listens.
    virtual std::optional<QString> start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// Where listeners get their microphone: each asks for one of its own. The desktop's give its
// default input, through the audio engine (AudioEngine.h).
class AudioInputs : public platform::Shared<AudioInputs>
{
public:
    virtual ~AudioInputs() = default;
    virtual std::unique_ptr<AudioInput> open() = 0;
};

} // namespace platform
