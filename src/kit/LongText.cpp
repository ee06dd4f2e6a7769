#include "kit/LongText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace {

// The last boundary of `type` in `window` after its start and at most at `latest`. The window's
// own ends are no boundaries of the text, so it reaches a little past `latest` for the context.
std::optional<qsizetype> lastBoundary(QTextBoundaryFinder::BoundaryType type, QStringView window, qsizetype latest)
{
    QTextBoundaryFinder finder(type, window.data(), window.size());
    finder.setPosition(latest);
    const qsizetype at = finder.isAtBoundary() ? latest : finder.toPreviousBoundary();
    if (at <= 0)
        return std::nullopt;
    return at;
}

// The length of the line break that ends `text`, 0 for none: "\r\n" is one break, as a text
// item lays it out.
qsizetype breakAtEnd(QStringView text)
{
    if (!text.endsWith(u'\n'))
        return 0;
    return text.endsWith(u"\r\n") ? 2 : 1;
}

} // namespace

qsizetype LongText::pieceEnd(QStringView text, qsizetype from, qsizetype longest)
{
    // Room for a surrogate pair, so a piece is never empty.
    const qsizetype limit = std::min(text.size(), from + std::max<qsizetype>(longest, 2));
    const qsizetype lineBreak = text.sliced(from, limit - from).indexOf(u'\n');
    if (lineBreak >= 0)
        return from + lineBreak + 1;
    if (limit == text.size())
        return limit;
    const qsizetype windowStart = std::max(from, limit - wrapSearch);
    const QStringView window = text.sliced(windowStart, std::min(text.size(), limit + 16) - windowStart);
    for (const auto type : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme})
        if (const auto at = lastBoundary(type, window, limit - windowStart))
            return windowStart + *at;
    // One character as the user sees it longer than the search: between two code points.
    return text.at(limit - 1).isHighSurrogate() && text.at(limit).isLowSurrogate() ? limit - 1 : limit;
}

LongText::LongText(QObject *parent)
    : QAbstractListModel(parent)
{
    m_turns.setSingleShot(true);
    m_turns.setInterval(0);
    connect(&m_turns, &QTimer::timeout, this, [this] {
        if (!takeIn(m_text.size(), QDeadlineTimer(turnBudget)))
            m_turns.start();
    });
}

void LongText::show(const QString &text)
{
    if (text == m_text && (m_whole || m_turns.isActive()))
        return;
    setText(text);
    if (!takeIn(m_text.size(), QDeadlineTimer(turnBudget)))
        m_turns.start();
}

void LongText::setText(const QString &text)
{
    m_turns.stop();
    beginResetModel();
    m_text = text;
    m_ends.clear();
    m_whole = false;
    m_anchor = m_cursor = 0;
    endResetModel();
    emit textChanged();
    emit selectionChanged();
}

bool LongText::takeIn(qsizetype to, QDeadlineTimer deadline)
{
    to = std::min(to, m_text.size());
    QList<qsizetype> ends;
    qsizetype cut = cutTo();
    // The deadline is read every few pieces: a piece takes a fraction of a microsecond.
    while (cut < to && (ends.size() % 64 != 63 || !deadline.hasExpired())) {
        cut = pieceEnd(m_text, cut);
        ends.append(cut);
    }
    // The empty line after a last line break, or of an empty text.
    if (cut == m_text.size() && !m_whole) {
        m_whole = true;
        if (m_text.isEmpty() || breakAtEnd(m_text) > 0)
            ends.append(cut);
    }
    appendPieces(ends);
    return cut >= to;
}

void LongText::appendPieces(const QList<qsizetype> &ends)
{
    if (ends.isEmpty())
        return;
    beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(ends.size()) - 1);
    m_ends.append(ends);
    endInsertRows();
}

QString LongText::selectedText() const
{
    return m_text.sliced(selectionStart(), selectionEnd() - selectionStart());
}

void LongText::select(int anchor, int cursor)
{
    const qsizetype oldStart = selectionStart();
    const qsizetype oldEnd = selectionEnd();
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    m_cursor = std::clamp<qsizetype>(cursor, 0, m_text.size());
    if (oldStart == selectionStart() && oldEnd == selectionEnd())
        return;
    // Only the pieces between where an end of the selection was and where it is now change.
    const auto changed = [this](qsizetype was, qsizetype is) {
        if (was != is && !m_ends.isEmpty())
            emit dataChanged(index(rowAt(std::min(was, is))), index(rowAt(std::max(was, is))),
                             {SelectedFromRole, SelectedToRole});
    };
    changed(oldStart, selectionStart());
    changed(oldEnd, selectionEnd());
    emit selectionChanged();
}

void LongText::selectWordAt(int at)
{
    if (m_text.isEmpty())
        return;
    const qsizetype within = std::clamp<qsizetype>(at, 0, m_text.size() - 1);
    // The words near `at` are found in the line around it, never in the whole text.
    const qsizetype from = std::max<qsizetype>(0, within - longestPiece);
    const qsizetype to = std::min(m_text.size(), within + longestPiece);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, m_text.constData() + from, to - from);
    words.setPosition(within - from + 1);
    const qsizetype end = words.isAtBoundary() ? within - from + 1 : words.toNextBoundary();
    words.setPosition(within - from);
    const qsizetype start = words.isAtBoundary() ? within - from : words.toPreviousBoundary();
    select(int(from + start), int(from + end));
}

void LongText::copy() const
{
    if (selectionEnd() > selectionStart())
        QGuiApplication::clipboard()->setText(selectedText());
}

int LongText::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ends.size());
}

qsizetype LongText::shownEndOf(int row) const
{
    const qsizetype start = startOf(row);
    const qsizetype end = m_ends.at(row);
    return end - breakAtEnd(QStringView(m_text).sliced(start, end - start));
}

int LongText::rowAt(qsizetype at) const
{
    const auto after = std::upper_bound(m_ends.cbegin(), m_ends.cend(), at);
    return int(std::min<qsizetype>(after - m_ends.cbegin(), m_ends.size() - 1));
}

QVariant LongText::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const qsizetype start = startOf(row);
    const qsizetype shownEnd = shownEndOf(row);
    // The selection within the piece, as positions in its shown text.
    const auto within = [&](qsizetype at) { return int(std::clamp(at, start, shownEnd) - start); };
    switch (role) {
    case PieceRole:
        return m_text.sliced(start, shownEnd - start);
    case StartRole:
        return int(start);
    case SelectedFromRole:
        return within(selectionStart());
    case SelectedToRole:
        return within(selectionEnd());
    default:
        return {};
    }
}

QHash<int, QByteArray> LongText::roleNames() const
{
    return {{PieceRole, "piece"}, {StartRole, "start"}, {SelectedFromRole, "selectedFrom"}, {SelectedToRole, "selectedTo"}};
}
