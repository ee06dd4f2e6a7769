#pragma once

// The libsamplerate engine library (see EngineLibrary.h): rate conversion of mono samples, for
// SpeechResampler. Loaded with the first sound converted for listening, not with the program.
namespace platform {

inline constexpr const char *samplerateEngineFile = "libkx_samplerate_engine.so";

struct SamplerateEngine
{
    // A converter of one channel of floats; null when it cannot be made.
    void *(*open)();
    void (*close)(void *converter);
    // Converts up to `inputFrames` of `input` into at most `outputFrames` of `output` at `ratio`
    // (output rate over input rate), `last` at the end of the input; puts how many it took and
    // how many it made. False on a failure.
    bool (*process)(void *converter, const float *input, long inputFrames, float *output, long outputFrames,
                    double ratio, bool last, long *used, long *made);
};

// The engine, loaded at its first call; null when the library is not there.
const SamplerateEngine *samplerateEngine();

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::SamplerateEngine *kx_samplerate_engine();
