#pragma once

#include <QString>

#include <optional>

// The names every text uses for the paired computer ("Mac" or "PC") and for its assistant, kept in
// the standard defaults under "words.*" and learnt from what the computer reports. Read from the
// defaults every time, so a text made later shows the current word.
namespace Words {

inline constexpr int maxAssistantLength = 30; // user-perceived characters

// "Mac", or "PC" once the computer said so.
QString computer();
// The stored computer word exactly as it is (an empty one too), or "Mac" while none is stored:
// the shell's texts show it so.
QString computerAsStored();
// Whether `word`, or the word in force, is the PC's.
bool isPC(const QString &word);
bool isPC();

// The assistant's name: the stored one, else "Halden" for a PC and "Quill" otherwise.
QString assistant();

// The word for a computer that named its system `kind` when it confirmed a pairing: "PC" for
// "windows", "Mac" for anything else or nothing.
QString computerOfKind(const std::optional<QString> &kind);

// Stores a reported computer word ("PC" or "Mac" exactly) and assistant name when they change
// what is in force; returns whether anything was stored.
bool learn(const std::optional<QString> &computer, const std::optional<QString> &assistant);

// Forgets both stored words: the next computer's are learnt afresh.
void forget();

// The first `count` user-perceived characters of `text` (a letter with its accents, or an emoji,
// counts as one).
QString leftGraphemes(const QString &text, int count);

} // namespace Words
