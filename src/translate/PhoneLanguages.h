#pragma once

#include <QString>

#include <optional>

// What language a text is in, and a reading of it in Latin letters. Pure functions; any thread.
namespace PhoneLanguages {

// The text's dominant language ("en", "he", "zh-Hans"), or nothing when it cannot be told.
std::optional<QString> detect(const QString &text);

// How long a piece of text romanized() transforms at a time, in UTF-16 units.
constexpr qsizetype readingPiece = 1024;

// The text in Latin letters without accents, when it holds a character beyond Latin Extended-B and
// the reading differs from it; nothing otherwise.
std::optional<QString> romanized(const QString &text);
// The same, the text transformed in pieces of about `longest` units, each given the text around it
// as context: the transforms take time growing with the square of what they are given at once.
std::optional<QString> romanizedInPieces(const QString &text, qsizetype longest);
// Where a start of the text about `length` units long ends, cut where romanized() may cut a
// piece: the start reads as the whole text's start does, but at its very end.
qsizetype headEnd(const QString &text, qsizetype length);

} // namespace PhoneLanguages
