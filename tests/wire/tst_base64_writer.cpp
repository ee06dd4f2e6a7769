#include "wire/Record.h"

#include <QTest>

// The base64 writer against Qt's, on every tail a piece can end with and on every
// byte value in each position of a group.
class Base64WriterTest : public QObject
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
        QByteArray mixed(1024 * 1024 + 2, Qt::Uninitialized);
        quint32 state = 2463534242u;
        for (char &byte : mixed) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = char(state >> 24);
        }
        QTest::newRow("a long piece") << mixed;
        // Every length around whole rounds of eight groups, each at every start.
        for (int length = 30; length <= 110; ++length)
            QTest::addRow("%d bytes", length) << mixed.sliced(length % 7, length);
    }

    void matchesQt()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(wire::toBase64(bytes), bytes.toBase64());
    }

    // Written in place, the text takes its own room and not a byte more.
    void writesOnlyItsRoom_data() { matchesQt_data(); }

    void writesOnlyItsRoom()
    {
        QFETCH(QByteArray, bytes);
        const qsizetype size = wire::base64Size(bytes.size());
        QCOMPARE(size, bytes.toBase64().size());
        QByteArray room(size + 64, '#');
        wire::toBase64Into(room.data() + 32, bytes);
        QCOMPARE(room.first(32), QByteArray(32, '#'));
        QCOMPARE(room.sliced(32, size), bytes.toBase64());
        QCOMPARE(room.sliced(32 + size), QByteArray(32, '#'));
    }
};

QTEST_GUILESS_MAIN(Base64WriterTest)
#include "tst_base64_writer.moc"
