/*
 * Checks that the icon font built into the program and the table from symbol names to code points
 * agree. The font file is read once, before the tests, into a raw font that the tests then
 * question about the names in the table. One test sets that raw font beside the one Qt picks when
 * asked for the family the program registered. The others try names that must be known and names
 * that must fall back to the placeholder.
 */
#include "kit/Symbols.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QSet>
#include <QtTest>

class SymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QFile file(Symbols::fontSource().toString().mid(3)); // "qrc:/x" -> ":/x"
        QVERIFY2(file.open(QIODevice::ReadOnly), "the icon font is compiled into the program");
        // A failed load leaves the font invalid, which the next check catches. The size matters
        // later: advances grow with it, so the drawn font must be asked for at the same 16 pixels.
        font.loadFromData(file.readAll(), 16, QFont::PreferDefaultHinting);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), Symbols::fontFamily());
    }

    void everyGlyphIsInTheFont()
    {
        const QStringList names = SymbolTable::names();
        QVERIFY(names.size() > 100);
        // A set drops duplicates, so equal sizes mean that no name is listed twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const QString &name : names) {
            const char32_t point = SymbolTable::codepoint(name);
            QVERIFY2(font.supportsCharacter(point), qPrintable(name));
            // Without this, a name mapped to the placeholder would pass the check above, since the
            // font has that glyph too.
            QVERIFY2(point != SymbolTable::placeholder, qPrintable(name));
        }
        QVERIFY(font.supportsCharacter(SymbolTable::placeholder));
    }

    // Drawn from the program's own copy, by a family no desktop font has: the desktop's copy of
    // the same font (this machine's fonts-materialdesignicons-webfont) is never the one matched.
    void symbolsDrawFromTheProgramsOwnCopy()
    {
        const QString family = Symbols::loadedFamily();
        QVERIFY(family != Symbols::fontFamily());
        QCOMPARE(Symbols::loadedFamily(), family); // made known once
        QFont asked(family);
        asked.setPixelSize(16); // as the file's font was read
        // QFont quietly substitutes another family when the asked one is missing; QFontInfo tells
        // which one was really matched.
        QCOMPARE(QFontInfo(asked).family(), family);
        const QRawFont drawn = QRawFont::fromFont(asked);
        QCOMPARE(drawn.familyName(), family);
        for (const QString &name : SymbolTable::names())
            QVERIFY2(drawn.supportsCharacter(SymbolTable::codepoint(name)), qPrintable(name));
        QCOMPARE(drawn.advancesForGlyphIndexes(drawn.glyphIndexesForString(Symbols().glyph("qrcode"))),
                 font.advancesForGlyphIndexes(font.glyphIndexesForString(Symbols().glyph("qrcode"))));
    }

    void theShellsNamesAreKnown_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"checkmark", "wifi.exclamationmark", "lock.slash.fill", "sun.horizon.fill",
                                 "circle.hexagongrid.circle.fill", "desktopcomputer", "pc", "music.note",
                                 "ellipsis.circle.fill", "qrcode.viewfinder", "qrcode", "camera",
                                 "exclamationmark.triangle.fill", "gearshape.fill", "envelope.fill",
                                 // habits the computer sends
                                 "book", "figure.flexibility", "figure.walk"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void theShellsNamesAreKnown()
    {
        QFETCH(QString, name);
        QVERIFY(SymbolTable::contains(name));
    }

    void unknownNamesDrawThePlaceholder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("unknown") << "no.such.symbol";
        // Lookup is by exact case: "checkmark" is known, "Checkmark" is not.
        QTest::newRow("other case") << "Checkmark";
        QTest::newRow("markup") << "<b>checkmark</b>";
    }

    void unknownNamesDrawThePlaceholder()
    {
        QFETCH(QString, name);
        QVERIFY(!SymbolTable::contains(name));
        QCOMPARE(SymbolTable::codepoint(name), SymbolTable::placeholder);
        Symbols symbols;
        QCOMPARE(symbols.glyph(name), QString::fromUcs4(&SymbolTable::placeholder, 1));
    }

private:
    QRawFont font;
};

// Matching fonts needs a GUI application object, which this macro creates.
QTEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
