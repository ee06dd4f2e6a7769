#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The speech and photo-reading engines link large outside libraries (espeak-ng, pocketsphinx,
// Tesseract and what they pull in) that the program needs only once the user speaks, listens or
// reads a photo: each is a small library of ours, loaded at its first use rather than at start.
// The library `file` is looked for in the program's own library folder only (installed, `bin/`'s
// `../lib/kestrelphone`; the same path from the program's folder in the build); it stays loaded.
// Answers the function `symbol` it exports, or null when the library or the function is not there.
QFunctionPointer engineFunction(const char *file, const char *symbol);

// Where engineFunction() looks instead: for tests and benchmarks, whose programs lie elsewhere.
void setEngineFolder(const QString &folder);

template<typename Function>
Function *engineFunction(const char *file, const char *symbol)
{
    return reinterpret_cast<Function *>(engineFunction(file, symbol));
}

} // namespace platform
