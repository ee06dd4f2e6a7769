#include "kit/Format.h"

#include <QtTest>

#include <limits>

class KitFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void trimmedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.0") << 3.0 << "3";
        QTest::newRow("-2.0") << -2.0 << "-2";
        QTest::newRow("-0.0") << -0.0 << "0";
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("0.04") << 0.04 << "0.0";
        QTest::newRow("999999999999.0") << 999999999999.0 << "999999999999";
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

    void clockText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0:00";
        QTest::newRow("0.2") << 0.2 << "0:01";
        QTest::newRow("59.2") << 59.2 << "1:00";
        QTest::newRow("61") << 61.0 << "1:01";
        QTest::newRow("3599.5") << 3599.5 << "60:00";
        QTest::newRow("-5") << -5.0 << "0:00";
        QTest::newRow("-0.5") << -0.5 << "0:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("1e300") << 1e300 << "0:00";
        QTest::newRow("2^63") << 9223372036854775808.0 << "0:00";
        QTest::newRow("largest that fits") << 9223372036854774784.0 << "153722867280912913:04";
    }

    void clockText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TimeText::clock(seconds), text);
    }

    void formatsForQml()
    {
        Format format;
        QCOMPARE(format.trimmed(2.5), "2.5");
        QCOMPARE(format.clock(61), "1:01");
    }
};

QTEST_GUILESS_MAIN(KitFormatTest)
#include "tst_kit_format.moc"
