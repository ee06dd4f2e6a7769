#pragma once

#include <cstddef>

// The espeak-ng engine library (see EngineLibrary.h): what it offers the phone's voice.
namespace platform {

inline constexpr const char *espeakEngineFile = "libkx_espeak_engine.so";

struct EspeakEngine
{
    // Takes a piece of 16-bit mono samples as it is made; false stops the synthesis.
    using Take = bool(const void *context, const short *samples, int count);

    // espeak-ng made ready on the first call; its sample rate, or 0 when it cannot speak.
    int (*sampleRate)();
    // Synthesises the UTF-8 `text` (`size` bytes, its ending zero included) in the voice for
    // `language` (lower case), else the default voice, at `rate` times the normal pace; blocks,
    // and callers take turns. False when it cannot speak, fails, or `take` stopped it.
    bool (*synthesise)(const char *text, std::size_t size, const char *language, double rate, Take *take,
                       const void *context);
};

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::EspeakEngine *kx_espeak_engine();
