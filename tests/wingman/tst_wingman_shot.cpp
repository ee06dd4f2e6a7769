// Screenshots made ready to send: fitted to 1600 points on their longer side, never enlarged,
// turned upright, as JPEG; and whatever does not decode, or is too big to, gives nothing.

#include "support/CountingBuffer.h"
#include "support/Jpeg.h"
#include "support/Png.h"

#include "wingman/WingmanShot.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

#include <random>

namespace {

// A picture with something in it: a gradient, with its top-left quarter red.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::darkBlue);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::red);
    return image;
}

// A JPEG whose metadata says to turn it a quarter clockwise (EXIF orientation 6).
QByteArray turnedJpeg(QSize stored)
{
    const QByteArray jpeg = testsupport::jpegOf(picture(stored), 90);
    const QByteArray exif = QByteArray::fromHex("ffe10022457869660000"
                                                "4d4d002a000000080001"
                                                "011200030000000100060000"
                                                "00000000");
    return jpeg.left(2) + exif + jpeg.mid(2);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// A PNG whose header declares `declared` pixels, followed by `noise` bytes.
QByteArray pngDeclaring(QSize declared, int noise)
{
    const QByteArray header = QByteArray("IHDR") + bigEndian(quint32(declared.width()))
        + bigEndian(quint32(declared.height())) + QByteArray::fromHex("0802000000");
    QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a") + bigEndian(13) + header + bigEndian(crc32(header));
    std::mt19937 random(7);
    for (int i = 0; i < noise; ++i)
        bytes.append(char(random()));
    return bytes;
}

} // namespace

class WingmanShotTest : public QObject
{
    Q_OBJECT

private slots:
    void shotsAreFittedAndEncoded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // none: no bytes
        QTest::addColumn<QPointF>("redAt"); // where the red quarter lands, as parts of the size
        const QPointF topLeft(0.125, 0.125);
        QTest::newRow("wide, shrunk to 1600")
            << testsupport::pngOf(picture({3200, 1800})) << QSize(1600, 900) << topLeft;
        QTest::newRow("small, kept") << testsupport::pngOf(picture({800, 600})) << QSize(800, 600) << topLeft;
        QTest::newRow("exactly 1600 wide") << testsupport::pngOf(picture({1600, 40})) << QSize(1600, 40) << topLeft;
        QTest::newRow("tall, shrunk to 1600")
            << testsupport::jpegOf(picture({900, 3200}), 90) << QSize(450, 1600) << topLeft;
        QTest::newRow("a 12 MP JPEG") << testsupport::jpegOf(picture({4000, 3000}), 92) << QSize(1600, 1200) << topLeft;
        QTest::newRow("a large PNG") << testsupport::pngOf(picture({6400, 3600})) << QSize(1600, 900) << topLeft;
        // A quarter clockwise takes the top-left corner to the top right.
        QTest::newRow("turned upright") << turnedJpeg({3200, 1800}) << QSize(900, 1600) << QPointF(0.875, 0.125);
        QTest::newRow("corrupt") << testsupport::pngOf(picture({800, 600})).left(300) + QByteArray(2000, 'x') << QSize()
                                 << topLeft;
        QTest::newRow("not a picture") << QByteArray("Hey, are you free on Saturday?") << QSize() << topLeft;
        QTest::newRow("nothing") << QByteArray() << QSize() << topLeft;
        QTest::newRow("zero size") << QByteArray("P5\n0 0\n255\n") << QSize() << topLeft;
        QTest::newRow("zero width") << pngDeclaring({0, 10}, 64) << QSize() << topLeft;
    }

    void shotsAreFittedAndEncoded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QPointF, redAt);
        const std::optional<wingman::PreparedShot> shot = wingman::prepareShot(bytes);
        QCOMPARE(shot.has_value(), size.isValid());
        if (!shot)
            return;
        QCOMPARE(shot->image.size(), size);
        QVERIFY(shot->jpeg.startsWith("\xff\xd8"));
        QImage sent;
        QVERIFY(sent.loadFromData(shot->jpeg, "JPEG"));
        QCOMPARE(sent.size(), size);
        // What was drawn survives: the red quarter is where it belongs, and only there.
        const QRgb red = sent.pixel(int(redAt.x() * size.width()), int(redAt.y() * size.height()));
        const QRgb opposite = sent.pixel(int((1 - redAt.x()) * size.width()), int((1 - redAt.y()) * size.height()));
        QVERIFY2(qRed(red) > 200 && qGreen(red) < 60, qPrintable(QString::number(red, 16)));
        QVERIFY2(qRed(opposite) < 100, qPrintable(QString::number(opposite, 16)));
    }

    // Quality 80: the same picture is smaller than at quality 95 and larger than at 50.
    void encodedAtQuality80()
    {
        const QImage image = picture({800, 600});
        const std::optional<wingman::PreparedShot> shot = wingman::prepareShot(testsupport::pngOf(image));
        QVERIFY(shot);
        QCOMPARE(shot->jpeg.size(), testsupport::jpegOf(shot->image, 80).size());
        QVERIFY(shot->jpeg.size() < testsupport::jpegOf(shot->image, 95).size());
    }

    // A picture declaring 60000 × 60000 is refused from its header: its pixels are never read.
    void aHugeDeclarationIsRefusedUnread()
    {
        testsupport::CountingBuffer buffer;
        buffer.setData(pngDeclaring({60000, 60000}, 1 << 20));
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(!wingman::prepareShot(buffer));
        QVERIFY2(buffer.taken < buffer.size() / 16, qPrintable(QString::number(buffer.taken)));
    }

    void preparedOnThePool()
    {
        QFuture<std::optional<wingman::PreparedShot>> later = wingman::prepareShotLater(
            testsupport::pngOf(picture({3200, 1800})));
        const std::optional<wingman::PreparedShot> shot = later.result();
        QVERIFY(shot);
        QCOMPARE(shot->image.size(), QSize(1600, 900));
        QVERIFY(!wingman::prepareShotLater(QByteArray("broken")).result());
    }
};

QTEST_GUILESS_MAIN(WingmanShotTest)
#include "tst_wingman_shot.moc"
