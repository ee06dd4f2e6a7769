#pragma once

#include <QList>
#include <QString>

#include <optional>

// The translator's languages: the codes the pickers offer, the voice each is spoken in and the
// apertium mode of each pair Debian packs. Nothing outside this table names a voice or a mode.
namespace LanguageTable {

// The 21 codes, in the pickers' order.
const QList<QString> &codes();

// Whether `text` has the form of a language code: 2 or 3 letters, then at most two subtags of
// 2 to 8 letters or digits, joined by "-" ("en", "zh-Hans", "pt-BR").
bool isCode(const QString &text);

// The language part of a code, in lower case ("he" of "he-IL").
QString languageOf(const QString &code);

// The espeak-ng voice of the code's language, or nothing.
std::optional<QString> voice(const QString &code);

// apertium's mode for translating `from` into `to` and the Debian package that brings it, when
// Debian has that pair.
struct Mode
{
    QString mode;
    QString package;
};
std::optional<Mode> mode(const QString &from, const QString &to);

} // namespace LanguageTable
