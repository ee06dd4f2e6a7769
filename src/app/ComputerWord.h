#pragma once

#include <QString>

// The computer word as the shell's texts use it: what is stored under "words.computer", exactly
// as stored (an empty text too), or "Mac" when nothing is. Read afresh at every call.
namespace ComputerWord {

QString text();
// "pc" when the word is exactly "PC", else "desktopcomputer".
QString symbol();

} // namespace ComputerWord
