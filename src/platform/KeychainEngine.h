#pragma once

#include <QByteArray>
#include <QString>

// The keychain engine library (see EngineLibrary.h): jobs on the session's Secret Service through
// QtKeychain and its D-Bus side. Loaded with the first secret read or written (the pairing read
// back once the window's first frame is out), not with the program.
namespace platform {

inline constexpr const char *keychainEngineFile = "libkx_keychain_engine.so";

struct KeychainEngine
{
    enum Job : int { Read, Write, Remove };
    // Takes a job's end: whether it succeeded and, for a read, the bytes read.
    using Ended = void(void *context, bool succeeded, const QByteArray &bytes);
    // Starts `job` on the item of `service` and `account` (`bytes` the value a write stores), never
    // with a plaintext fallback. Its end goes to `ended` with `context` once, on the calling
    // thread. Answers the job's handle, which stays valid until the end is told or the job is
    // forgotten.
    void *(*start)(Job job, const QString &service, const QString &account, const QByteArray &bytes, Ended *ended,
                   void *context);
    // No end is told from now on. A job cannot be stopped and its backend may still call back into
    // it: it goes by itself if it ever ends.
    void (*forget)(void *job);
};

// The engine, loaded at its first call; null when the library is not there.
const KeychainEngine *keychainEngine();

} // namespace platform

// The library's one export: its engine, never destroyed.
extern "C" const platform::KeychainEngine *kx_keychain_engine();
