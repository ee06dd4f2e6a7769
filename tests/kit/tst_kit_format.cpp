/*
 * Checks how numbers, byte counts, durations and pasted text turn into the strings a view shows.
 * Slots come in pairs: Qt Test runs the `_data` slot first to fill a table, then the slot of the
 * same name once per row, where QFETCH reads the columns by name and type. Much of the ground is
 * at the edges of `qint64`, where a double can no longer be converted and a fallback has to show
 * instead. The last slot asks a `Format` object for the same kinds of text.
 */
#include "kit/Format.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

class KitFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // Whole values lose their decimal and others are rounded to one place, so 2.5 stays "2.5" and
    // 0.26 becomes "0.3". Negative zero must not show its sign.
    void trimmedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.0") << 3.0 << "3";
        QTest::newRow("-2.0") << -2.0 << "-2";
        QTest::newRow("-0.0") << -0.0 << "0";
        QTest::newRow("2.5") << 2.5 << "2.5";
        // A fraction that rounds to zero keeps its decimal: 0.04 gives "0.0", while a true zero
        // gives "0".
        QTest::newRow("0.04") << 0.04 << "0.0";
        QTest::newRow("999999999999.0") << 999999999999.0 << "999999999999";
        // Dropping the decimal stops at a magnitude of 1e12: 999999999999 is still written bare,
        // but from 1e12 on a whole value keeps its ".0", on the negative side too.
        QTest::newRow("1e12") << 1e12 << "1000000000000.0";
        QTest::newRow("-1e12") << -1e12 << "-1000000000000.0";
        QTest::newRow("0.26") << 0.26 << "0.3";
    }

    void trimmedText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(trimmed(value), text);
    }

    // One way of writing a size wherever one shows: decimal units, as the platform's file sizes.
    void sizesReadInDecimalUnitsWithoutTrailingZeros_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The cast matters: a cell's type must match its column's exactly, and a plain 1 would be
        // an int.
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("a kilobyte") << qint64(1000) << "1 KB";
        QTest::newRow("kilobytes are whole") << qint64(1500) << "2 KB";
        QTest::newRow("a photo's eleven kilobytes") << qint64(11'234) << "11 KB";
        // The unit has to follow the rounded number: 999,999 bytes round to 1000 KB, which must
        // read "1 MB".
        QTest::newRow("just below a megabyte") << qint64(999'999) << "1 MB";
        QTest::newRow("a megabyte and a half") << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("two megabytes") << qint64(2'000'000) << "2 MB";
        QTest::newRow("gigabytes to two places") << qint64(1'234'567'890) << "1.23 GB";
        // Petabytes are the last unit, so about 9.22e18 bytes show as thousands of them.
        QTest::newRow("the largest size") << std::numeric_limits<qint64>::max() << "9223.37 PB";
    }

    void sizesReadInDecimalUnitsWithoutTrailingZeros()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(fileSize(bytes), text);
    }

    // What a one-line field takes from a paste: each line break one space, the rest as it was.
    void oneLineTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << "Movie night"
                                  << "Movie night";
        QTest::newRow("a pasted line break") << "Movie\nnight"
                                             << "Movie night";
        QTest::newRow("CR LF is one break") << "Movie\r\nnight"
                                            << "Movie night";
        QTest::newRow("two breaks are two spaces") << "a\n\nb"
                                                   << "a  b";
        QTest::newRow("a lone CR") << "a\rb"
                                   << "a b";
        QTest::newRow("separators and NEL") << QStringLiteral("a\u2028b\u2029c\u0085d") << "a b c d";
        QTest::newRow("vertical tab and form feed") << "a\vb\fc"
                                                    << "a b c";
        QTest::newRow("a trailing break") << "Movie night\n"
                                          << "Movie night ";
        QTest::newRow("tabs and blanks stay") << "a\t b"
                                              << "a\t b";
        QTest::newRow("empty") << ""
                               << "";
    }

    void oneLineTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(oneLine(text), line);
    }

    // Halves round away from zero, on both sides. A result that `qint64` can't hold, or a value
    // that is not finite, gives an empty optional, written `Whole()` here.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint64>>("rounded");
        using Whole = std::optional<qint64>;
        QTest::newRow("2.5") << 2.5 << Whole(3);
        QTest::newRow("-2.5") << -2.5 << Whole(-3);
        QTest::newRow("2.49") << 2.49 << Whole(2);
        // The limit is 2^63, about 9.223e18: this value lies below it, the next one above.
        QTest::newRow("9.2e18") << 9.2e18 << Whole(qint64(9.2e18));
        QTest::newRow("9.3e18") << 9.3e18 << Whole();
        QTest::newRow("-2^63") << -9223372036854775808.0 << Whole(std::numeric_limits<qint64>::min());
        QTest::newRow("2^63") << 9223372036854775808.0 << Whole();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << Whole();
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << Whole();
    }

    void rounding()
    {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, rounded);
        QCOMPARE(Number::rounded(value), rounded);
    }

    // Unlike `rounded`, `int64` refuses a fraction: 2.5 gives nothing here but 3 there.
    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<std::optional<qint64>>("int64");
        using Whole = std::optional<qint64>;
        QTest::newRow("0") << 0.0 << Whole(0);
        QTest::newRow("-0") << -0.0 << Whole(0);
        QTest::newRow("a fraction") << 2.5 << Whole();
        // Doubles this large lie 1024 apart, so this is 2^63 - 1024, the last one below the limit.
        // The `qint64` maximum itself, 2^63 - 1, has no double; converted, it becomes 2^63, which
        // is out of range.
        QTest::newRow("largest that fits") << 9223372036854774784.0 << Whole(9223372036854774784);
        QTest::newRow("2^63") << 9223372036854775808.0 << Whole();
        QTest::newRow("-2^63") << -9223372036854775808.0 << Whole(std::numeric_limits<qint64>::min());
        // Below -2^63 the spacing is 2048, making this the first double too low to fit.
        QTest::newRow("below -2^63") << -9223372036854777856.0 << Whole();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << Whole();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << Whole();
    }

    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(std::optional<qint64>, int64);
        QCOMPARE(Number::int64(value), int64);
    }

    // Both texts round as `Number::rounded` does, and a dash stands in where that has no result.
    // Degrees are the same text with the sign added, the dash included.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("degrees");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("21.5") << 21.5 << "22"
                              << "22°";
        QTest::newRow("-0.5") << -0.5 << "-1"
                              << "-1°";
        // Rounding a small negative to zero must leave no minus: "0", not "-0".
        QTest::newRow("-0.4") << -0.4 << "0"
                              << "0°";
        QTest::newRow("-0") << -0.0 << "0"
                            << "0°";
        QTest::newRow("2.49") << 2.49 << "2"
                              << "2°";
        QTest::newRow("-2.5") << -2.5 << "-3"
                              << "-3°";
        QTest::newRow("not a number") << std::nan("") << "–"
                                      << "–°";
        QTest::newRow("infinite") << inf << "–"
                                  << "–°";
        QTest::newRow("minus infinite") << -inf << "–"
                                        << "–°";
        QTest::newRow("2^63") << 9223372036854775808.0 << "–"
                              << "–°";
        QTest::newRow("-2^63") << -9223372036854775808.0 << "-9223372036854775808"
                               << "-9223372036854775808°";
        QTest::newRow("1e300") << 1e300 << "–"
                               << "–°";
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, whole);
        QFETCH(QString, degrees);
        QCOMPARE(Number::whole(value), whole);
        QCOMPARE(Number::degrees(value), degrees);
    }

    // Seconds round up, so 0.2 already reads "0:01" and 59.2 carries into "1:00". Negative,
    // non-finite and too large values all read "0:00".
    void clockText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0:00";
        QTest::newRow("0.2") << 0.2 << "0:01";
        QTest::newRow("59.2") << 59.2 << "1:00";
        QTest::newRow("61") << 61.0 << "1:01";
        // Minutes run on past the hour: 3599.5 rounds up to 3600 seconds, shown as "60:00" with no
        // hours field.
        QTest::newRow("3599.5") << 3599.5 << "60:00";
        QTest::newRow("-5") << -5.0 << "0:00";
        QTest::newRow("-0.5") << -0.5 << "0:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("1e300") << 1e300 << "0:00";
        QTest::newRow("2^63") << 9223372036854775808.0 << "0:00";
        // 9223372036854774784 seconds are 153722867280912913 minutes and 4 seconds, so the
        // arithmetic must stay in 64-bit integers without overflowing.
        QTest::newRow("largest that fits") << 9223372036854774784.0 << "153722867280912913:04";
    }

    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimeText::clock(seconds), text);
    }

    // One ordinary value for each method; the edge cases are covered by the tables above.
    void formatsForQml()
    {
        Format format;
        QCOMPARE(format.trimmed(2.5), "2.5");
        QCOMPARE(format.clock(61), "1:01");
    }
};

// Only text is made here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(KitFormatTest)
#include "tst_kit_format.moc"
