#pragma once

#include <QString>

#include <optional>

// The names every text uses for the paired computer ("Mac" or "PC", see computerWord()) and for
// its assistant, kept in the standard defaults and learnt from what the computer reports.
namespace Words {

inline constexpr int maxAssistantLength = 30; // user-perceived characters

// The assistant's name: the stored one, else "Halden" for a PC and "Quill" otherwise.
QString assistant();

// Stores a reported computer word ("PC" or "Mac" exactly) and assistant name when they change
// what is in force; returns whether anything was stored.
bool learn(const std::optional<QString> &computer, const std::optional<QString> &assistant);

// The first `count` user-perceived characters of `text` (a letter with its accents, or an emoji,
// counts as one).
QString leftGraphemes(const QString &text, int count);

} // namespace Words
