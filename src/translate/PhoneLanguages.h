#pragma once

#include <QString>

#include <optional>

// What language a text is in, and a reading of it in Latin letters. Pure functions; any thread.
namespace PhoneLanguages {

// The text's dominant language ("en", "he", "zh-Hans"), or nothing when it cannot be told.
std::optional<QString> detect(const QString &text);

// The text in Latin letters without accents, when it holds a character beyond Latin Extended-B and
// the reading differs from it; nothing otherwise.
std::optional<QString> romanized(const QString &text);

} // namespace PhoneLanguages
