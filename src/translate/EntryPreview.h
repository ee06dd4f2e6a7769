#pragma once

#include <QString>

// What a row of the phrasebook shows of an entry's text: its start, about `longest` UTF-16 units
// (a surrogate pair may take it one over) over at most `lines` lines, cut where a line may wrap
// (never inside a surrogate pair) and ended with "…" when cut. A row lays out what it is given
// whole, so a long text would stall the page; the entry itself keeps the whole text.
namespace EntryPreview {

constexpr qsizetype longest = 300;
constexpr int lines = 4;
inline const QString ellipsis = QStringLiteral("…");

QString of(const QString &text);

} // namespace EntryPreview
