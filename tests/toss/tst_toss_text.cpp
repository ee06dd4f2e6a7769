/*
 * Checks the text toss::fileSize gives for a byte count, one table row per size, across the steps
 * between units where rounding and the singular matter.
 */
#include "toss/TossText.h"

#include <QtTest>

class TossTextTest : public QObject
{
    Q_OBJECT

private slots:
    void sizesReadInDecimalUnitsWithoutTrailingZeros_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("a kilobyte") << qint64(1000) << "1 KB";
        QTest::newRow("kilobytes are whole") << qint64(1500) << "2 KB";
        // Rounding comes before the unit is settled: 999.999 KB rounds to 1000 KB, which must read
        // as 1 MB.
        QTest::newRow("just below a megabyte") << qint64(999'999) << "1 MB";
        QTest::newRow("a megabyte and a half") << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("two megabytes") << qint64(2'000'000) << "2 MB";
        QTest::newRow("gigabytes to two places") << qint64(1'234'567'890) << "1.23 GB";
    }

    void sizesReadInDecimalUnitsWithoutTrailingZeros()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(toss::fileSize(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TossTextTest)
#include "tst_toss_text.moc"
