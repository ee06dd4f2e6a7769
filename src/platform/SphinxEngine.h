#pragma once

#include <cstddef>

// The pocketsphinx engine library (see EngineLibrary.h): one decoder per loaded model.
namespace platform {

inline constexpr const char *sphinxEngineFile = "libkx_sphinx_engine.so";

struct SphinxEngine
{
    // The model's three files loaded into a decoder, or null when they cannot be.
    void *(*open)(const char *acoustic, const char *language, const char *dictionary);
    void (*close)(void *decoder);
    // Begins an utterance; false when the decoder cannot.
    bool (*begin)(void *decoder);
    // 16 kHz mono samples of the utterance under way.
    void (*process)(void *decoder, const short *samples, std::size_t count);
    void (*end)(void *decoder);
    // The best guess at the utterance so far, UTF-8; null when there is none.
    const char *(*hypothesis)(void *decoder);
};

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::SphinxEngine *kx_sphinx_engine();
