#pragma once

#include "platform/AudioFormat.h"

#include <cstdint>

// The Qt Multimedia sound engine library (see EngineLibrary.h): the default input, the default
// output pushed, and a sound file played from memory, with PulseAudio, GStreamer and the codecs
// they pull in. Loaded when the program first plays or hears a sound, not with the program.
// Everything on the main thread; callbacks come there, never after their handle is closed, and
// a handle may be closed from within its own callback.
namespace platform {

inline constexpr const char *audioEngineFile = "libkx_audio_engine.so";

struct AudioEngine
{
    // The default input's own format; an invalid one when there is no input.
    AudioFormat (*inputFormat)();
    // Takes what the input heard since the last call.
    using Heard = void(void *context, const char *bytes, std::int64_t size);
    // Listens on the default input in its own format, put in `format`; what it hears goes to
    // `heard` with `context`. Null when there is no input (`missing` set) or it could not start.
    void *(*openInput)(Heard *heard, void *context, AudioFormat *format, bool *missing);
    // Stops listening for good.
    void (*closeInput)(void *input);

    // A sink's states, as Qt Multimedia's.
    enum SinkState : int { Active, Suspended, Stopped, Idle };
    // Takes a sink's new state, and whether it stopped for an error.
    using Changed = void(void *context, int state, bool failed);
    // A sink on the default output that takes samples in `format` as they are written, holding
    // `bufferBytes`, at `volume` (0 to 1); its changes of state go to `changed` (may be null).
    // Null when there is no output or it could not start.
    void *(*openSink)(AudioFormat format, int bufferBytes, double volume, Changed *changed, void *context);
    // What write() takes now.
    std::int64_t (*bytesFree)(void *sink);
    // Writes up to `size` bytes; answers how many it took, or -1.
    std::int64_t (*write)(void *sink, const char *bytes, std::int64_t size);
    int (*state)(void *sink);
    void (*setVolume)(void *sink, double volume);
    // Stops playing; the sink stays to be closed.
    void (*stopSink)(void *sink);
    void (*closeSink)(void *sink);

    // What a player tells.
    enum PlayerEvent : int { Loaded, Ended };
    // Takes one event: Loaded once its sound is known good, Ended however it ends (played to its
    // end, unreadable, failed or stopped).
    using Told = void(void *context, int event);
    // A player of the sound file `bytes` (copied) on the default output.
    void *(*openPlayer)(const char *bytes, std::int64_t size, Told *told, void *context);
    void (*play)(void *player);
    void (*stopPlayer)(void *player);
    void (*closePlayer)(void *player);
};

// The engine, loaded at its first call; null when the library is not there. For the program's
// side only.
const AudioEngine *audioEngine();

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::AudioEngine *kx_audio_engine();
