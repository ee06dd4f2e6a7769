#pragma once

// What an engine library (see EngineLibrary.h) exports: C names, so the program resolves them by
// name; everything else in it stays hidden.
#define KX_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
