#include "upload/TossUpload.h"

#include <QTest>

// The upload's own base64 writer against Qt's, on every tail a piece can end with and on every
// byte value in each position of a group.
class TestTossBase64 : public QObject
{
    Q_OBJECT

private slots:
    void matchesQt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte, two pads") << QByteArray("M");
        QTest::newRow("two bytes, one pad") << QByteArray("Ma");
        QTest::newRow("one group") << QByteArray("Man");
        QTest::newRow("a group and one") << QByteArray("Man!");
        QTest::newRow("a group and two") << QByteArray("Man!?");
        QByteArray every;
        for (int shift = 0; shift < 3; ++shift) {
            every.append(QByteArray(shift, '\0'));
            for (int value = 0; value < 256; ++value)
                every.append(char(value));
        }
        QTest::newRow("every byte at every offset") << every;
        QTest::newRow("high bits") << QByteArray(7, '\xff');
    }

    void matchesQt()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(toss::base64(bytes), bytes.toBase64());
    }
};

QTEST_GUILESS_MAIN(TestTossBase64)
#include "tst_toss_base64.moc"
