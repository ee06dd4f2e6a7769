#pragma once

// The cld2 engine library (see platform/EngineLibrary.h): tells the language of a text. Its tables
// take some megabytes, needed only once the user translates.
inline constexpr const char *languageEngineFile = "libkx_language_engine.so";

// The library's one export: the code cld2 gives the top language of the UTF-8 `text` (`size`
// bytes) as a NUL-terminated name of static storage ("en", "iw", "un" when it cannot tell).
extern "C" const char *kx_detect_language(const char *text, int size);
