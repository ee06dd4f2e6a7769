#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The engines link large outside libraries (Qt Multimedia, espeak-ng, pocketsphinx, Tesseract,
// cld2, ZXing, Qt Sensors and Positioning, and what they pull in) that the program needs only once
// the user hears, speaks, listens, films, reads a photo or a code, or a service starts: each is a
// small library of ours, loaded at its first use rather than at start.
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

// The function table an engine hands out from its `symbol` (a `const Table *()`), asked for once;
// null when the library is not there.
template<typename Table>
const Table *engineTable(const char *file, const char *symbol)
{
    static const Table *const loaded = [file, symbol] {
        const auto made = engineFunction<const Table *()>(file, symbol);
        return made ? made() : nullptr;
    }();
    return loaded;
}

} // namespace platform
