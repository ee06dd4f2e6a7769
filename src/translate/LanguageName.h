#pragma once

#include <QString>

// A language code ("en", "zh-Hans") named in the user's own language, every word capitalised
// ("English", "Chinese (Simplified)" for an English-speaking user); the code itself, unchanged,
// when that language has no name for it.
QString languageName(const QString &code);
