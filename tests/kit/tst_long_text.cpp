// A long text in pieces: where a piece ends, the pieces a whole text gives, and the one
// selection across them.

#include "kit/LongText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The shown text of every piece.
QStringList piecesOf(const LongText &body)
{
    QStringList pieces;
    for (int row = 0; row < body.rowCount(); ++row)
        pieces << body.index(row).data(LongText::PieceRole).toString();
    return pieces;
}

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

} // namespace

class LongTextTest : public QObject
{
    Q_OBJECT

private slots:
    void whereAPieceEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("end");
        QTest::newRow("empty") << QString() << 0 << 10 << 0;
        QTest::newRow("after a line break within") << "ab\ncd" << 0 << 10 << 3;
        QTest::newRow("from within") << "ab\ncd\nef" << 3 << 10 << 6;
        QTest::newRow("the text's end within") << "abcd" << 1 << 10 << 4;
        QTest::newRow("words: before the last word begun") << "one two three four" << 0 << 10 << 8;
        QTest::newRow("words: a space as the last one") << "one two three" << 0 << 8 << 8;
        QTest::newRow("one unbroken word: at the longest") << "abcdefghijklmnop" << 2 << 5 << 7;
        QTest::newRow("CJK without spaces: between two characters") << "日本語の文章です" << 0 << 3 << 3;
        QTest::newRow("emoji: before the pair the longest would split") << "abc😀😀😀" << 0 << 4 << 3;
        QTest::newRow("emoji only: between two of them") << "😀😀😀😀" << 0 << 5 << 4;
        QTest::newRow("a flag: not between its two letters") << "ab🇯🇵🇯🇵" << 0 << 4 << 2;
        QTest::newRow("one character longer than the search: between code points")
            << QStringLiteral("a") + repeated(QStringLiteral("\U0001D167"), 300) << 0 << 6 << 5;
        QTest::newRow("a longest of one: a pair stays whole") << "😀😀" << 0 << 1 << 2;
    }

    void whereAPieceEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, longest);
        QFETCH(int, end);
        QCOMPARE(LongText::pieceEnd(text, from, longest), end);
    }

    // Every text in pieces of at most longestPiece that join to it with their breaks, none begun
    // or ended inside a surrogate pair.
    void aTextInPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces"); // empty: only the checks that hold for all
        QTest::newRow("empty") << QString() << QStringList{""};
        QTest::newRow("lines") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("a last line break") << "a\r\nb\r\n" << QStringList{"a", "b", ""};
        QTest::newRow("an empty line") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("a lone carriage return") << "a\rb" << QStringList{"a\rb"};
        QTest::newRow("one long line of words") << repeated("word ", 3000) << QStringList{};
        QTest::newRow("one unbroken word") << repeated("x", 20000) << QStringList{};
        QTest::newRow("CJK without spaces") << repeated("日本語の文章です", 3000) << QStringList{};
        QTest::newRow("emoji") << QStringLiteral("a") + repeated("😀", 9000) << QStringList{};
    }

    void aTextInPieces()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        LongText body;
        body.setText(text);
        QVERIFY(body.takeIn(text.size()));
        const QStringList got = piecesOf(body);
        if (!pieces.isEmpty())
            QCOMPARE(got, pieces);
        QString joined;
        for (int row = 0; row < body.rowCount(); ++row) {
            const QString piece = got.at(row);
            const int start = body.index(row).data(LongText::StartRole).toInt();
            QCOMPARE(start, joined.size());
            QVERIFY(piece.size() <= LongText::longestPiece);
            QVERIFY2(piece.isEmpty() || !piece.front().isLowSurrogate(), qPrintable(QString::number(row)));
            QVERIFY2(piece.isEmpty() || !piece.back().isHighSurrogate(), qPrintable(QString::number(row)));
            joined += piece;
            // What follows the piece: its line break, as the text had it.
            const QStringView after = QStringView(text).sliced(joined.size());
            if (after.startsWith(u"\r\n"))
                joined += "\r\n";
            else if (after.startsWith(u'\n'))
                joined += "\n";
        }
        QCOMPARE(joined, text);
        if (text.size() > LongText::longestPiece && !text.contains(u'\n'))
            QVERIFY(got.size() > text.size() / LongText::longestPiece);
    }

    // Taken in up to a line's start, and then the rest, gives the same pieces as at once.
    void takenInRunByRun()
    {
        const QString text = QStringLiteral("first line\n") + repeated("word ", 2000) + "\nlast\n";
        LongText whole;
        whole.setText(text);
        whole.takeIn(text.size());
        LongText inRuns;
        inRuns.setText(text);
        QSignalSpy inserted(&inRuns, &QAbstractItemModel::rowsInserted);
        QVERIFY(inRuns.takeIn(11));
        QCOMPARE(piecesOf(inRuns), QStringList{"first line"});
        QVERIFY(inRuns.takeIn(text.size()));
        QVERIFY(inRuns.takeIn(text.size()));
        QCOMPARE(piecesOf(inRuns), piecesOf(whole));
        QCOMPARE(inserted.count(), 2);
    }

    // A selection across pieces: its text is the whole text's, each piece shows its own part of
    // it, only the pieces whose part changed are told, and a copy puts it on the clipboard.
    void aSelectionAcrossPieces()
    {
        const QString text = QStringLiteral("alpha\nbravo\ncharlie\ndelta");
        LongText body;
        body.setText(text);
        body.takeIn(text.size());
        QCOMPARE(body.rowCount(), 4);
        QSignalSpy changed(&body, &QAbstractItemModel::dataChanged);
        QSignalSpy selection(&body, &LongText::selectionChanged);
        body.startSelection(8);
        body.extendSelection(14);
        QCOMPARE(body.selectionStart(), 8);
        QCOMPARE(body.selectionEnd(), 14);
        QCOMPARE(body.selectedText(), "avo\nch");
        // What a piece shows selected.
        const auto part = [&body](int row) {
            const QModelIndex at = body.index(row);
            const int from = at.data(LongText::SelectedFromRole).toInt();
            return at.data(LongText::PieceRole).toString().mid(from, at.data(LongText::SelectedToRole).toInt() - from);
        };
        QCOMPARE(part(0), QString());
        QCOMPARE(part(1), "avo");
        QCOMPARE(part(2), "ch");
        QCOMPARE(part(3), QString());
        QCOMPARE(selection.count(), 2);
        // Rows told: the press's at "bravo", the drag's from "bravo" to "charlie"; never "delta".
        for (const QList<QVariant> &signal : std::as_const(changed))
            QVERIFY(signal.at(1).toModelIndex().row() <= 2);
        body.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "avo\nch");

        // Dragged back above the anchor: the selection turns round it.
        body.extendSelection(2);
        QCOMPARE(body.selectedText(), "pha\nbr");
        QCOMPARE(part(0), "pha");
        QCOMPARE(part(2), QString());
        body.selectAll();
        QCOMPARE(body.selectedText(), text);
        QCOMPARE(part(3), "delta");
        body.select(-5, 1000);
        QCOMPARE(body.selectionStart(), 0);
        QCOMPARE(body.selectionEnd(), text.size());
    }

    // A double click selects the word under it, or the space or sign there.
    void aWordSelected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("selected");
        QTest::newRow("within a word") << "one two three" << 5 << "two";
        QTest::newRow("at its first letter") << "one two three" << 4 << "two";
        QTest::newRow("at its last letter") << "one two three" << 6 << "two";
        QTest::newRow("a space") << "one two three" << 3 << " ";
        QTest::newRow("the text's end") << "one two" << 7 << "two";
        QTest::newRow("a word with an emoji after it") << "hi😀 there" << 1 << "hi";
        QTest::newRow("an empty text") << QString() << 0 << QString();
    }

    void aWordSelected()
    {
        QFETCH(QString, text);
        QFETCH(int, at);
        QFETCH(QString, selected);
        LongText body;
        body.setText(text);
        body.takeIn(text.size());
        body.selectWordAt(at);
        QCOMPARE(body.selectedText(), selected);
    }

    // A word in a line far longer than the stretch searched around it.
    void aWordInALongLine()
    {
        const QString text = repeated("word ", 5000) + "needle " + repeated("word ", 5000);
        LongText body;
        body.setText(text);
        body.takeIn(text.size());
        body.selectWordAt(int(text.indexOf("needle")) + 3);
        QCOMPARE(body.selectedText(), "needle");
        QCOMPARE(body.selectionStart(), 25000);
    }

    // Nothing selected copies nothing, so the clipboard keeps what it had.
    void anEmptySelectionCopiesNothing()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        LongText body;
        body.setText(QStringLiteral("some text"));
        body.takeIn(9);
        body.startSelection(4);
        body.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
        // A new text drops the selection.
        body.selectAll();
        body.setText(QStringLiteral("other"));
        QCOMPARE(body.selectedText(), QString());
        QCOMPARE(body.rowCount(), 0);
    }
};

QTEST_MAIN(LongTextTest)
#include "tst_long_text.moc"
