#pragma once

// The Qt Positioning engine library (see platform/EngineLibrary.h): a position source and its
// fixes, for QtLocationSource. Loaded when a fix is first asked for, not with the program.
inline constexpr const char *positionEngineFile = "libkx_position_engine.so";

struct PositionEngine
{
    // Takes one fix: degrees, the horizontal accuracy in metres (NaN without one) and the time in
    // milliseconds since the epoch (`timed` false without one). On the main thread.
    using TakeFix = void(void *context, double latitude, double longitude, double accuracy, long long at, bool timed);
    // Takes an error: `denied` when access was refused, else one that is not the user's.
    using TakeError = void(void *context, bool denied);

    // The source of the positioning plugin named `plugin` (the system's default when null), or,
    // when `nmeaLog` names a file, the replay of that NMEA log. Its fixes and errors go to `take`
    // and `fail` with `context`; ended by close(). Null when there is no such source.
    void *(*open)(const char *plugin, const char *nmeaLog, TakeFix *take, TakeError *fail, void *context);
    // One fix within `timeoutMs`.
    void (*requestFix)(void *source, int timeoutMs);
    // Fixes every `intervalMs` or so, until stopped.
    void (*startUpdates)(void *source, int intervalMs);
    void (*stopUpdates)(void *source);
    void (*close)(void *source);
};

// The library's one export: its engine, never destroyed.
extern "C" const PositionEngine *kx_position_engine();
