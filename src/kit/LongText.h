#pragma once

#include <QAbstractListModel>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <chrono>

// A text from outside as a list of pieces, each laid out and drawn on its own, so a page draws
// only the pieces near the screen whatever the length of the text; and the one selection over the
// whole text, which may span pieces. A mail's page cuts its text in runs of its own; a view that
// only shows a text gives it with show().
//
// A piece is a line of the text (its line break not shown), or, where a line is longer than
// longestPiece, a part of it cut where a line may wrap (else between two characters as the user
// sees them, never inside a surrogate pair): a long line laid out whole stalls the page, an
// unbroken one for seconds. After the last line break there is always one more piece, empty
// when the text ends with one, as a text shows an empty last line there.
class LongText : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // Written as show() does: a view binds its text here, which hands it on without making a
    // script string of it (a megabyte pasted, as a call's argument, took milliseconds and woke
    // the script heap's collector).
    Q_PROPERTY(QString text READ text WRITE show NOTIFY textChanged)
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)

public:
    enum Role { PieceRole = Qt::UserRole + 1, StartRole, SelectedFromRole, SelectedToRole };
    // The longest piece, as QML reads it (`LongText.LongestPiece`): a view that shows a text
    // whole while it is short changes to pieces past it.
    enum Bound { LongestPiece = 4096 };
    Q_ENUM(Bound)

    static constexpr qsizetype longestPiece = LongestPiece;
    // How far back from a piece's longest end a place to wrap is looked for.
    static constexpr qsizetype wrapSearch = 256;
    // How long show() cuts pieces in one turn of the event loop.
    static constexpr std::chrono::milliseconds turnBudget{10};

    explicit LongText(QObject *parent = nullptr);

    // Where the piece starting at `from` ends: after the next line break within `longest`, at
    // the text's end within it, else at the last place within it where a line may wrap, else at
    // the last boundary between characters as the user sees them.
    static qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype longest = longestPiece);

    // A new text with no pieces yet, and no selection.
    void setText(const QString &text);
    // Cuts the text into pieces up to `to` (within a line, up to the end of the piece holding
    // it), or as far as it gets until `deadline`; whether it got there.
    bool takeIn(qsizetype to, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    // How far the text is cut into pieces.
    qsizetype cutTo() const { return m_ends.isEmpty() ? 0 : m_ends.last(); }
    // A new text, cut into pieces over as many turns of the event loop as it takes, the first
    // pieces at once; the same text again changes nothing.
    Q_INVOKABLE void show(const QString &text);

    const QString &text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    int selectionStart() const { return int(std::min(m_anchor, m_cursor)); }
    int selectionEnd() const { return int(std::max(m_anchor, m_cursor)); }
    QString selectedText() const;

    // The selection from `anchor` to `cursor`, positions in the whole text.
    Q_INVOKABLE void select(int anchor, int cursor);
    // A press: nothing selected, the selection's anchor at `at`.
    Q_INVOKABLE void startSelection(int at) { select(at, at); }
    // A drag: the selection from its anchor to `to`.
    Q_INVOKABLE void extendSelection(int to) { select(int(m_anchor), to); }
    Q_INVOKABLE void selectAll() { select(0, length()); }
    // A double click: the word at `at`, or the space or sign there when it is in none.
    Q_INVOKABLE void selectWordAt(int at);
    // The selected text to the clipboard; nothing when none is selected.
    Q_INVOKABLE void copy() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void textChanged();
    void selectionChanged();

private:
    qsizetype startOf(int row) const { return row == 0 ? 0 : m_ends.at(row - 1); }
    // The end of the row's shown text: its line break left out.
    qsizetype shownEndOf(int row) const;
    // The row holding `at`; the last row for the text's end.
    int rowAt(qsizetype at) const;
    void appendPieces(const QList<qsizetype> &ends);

    QString m_text;
    QTimer m_turns; // the next turn of show()'s cutting
    QList<qsizetype> m_ends; // each piece's end in the text
    bool m_whole = false; // the last piece is in
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
};
