#include "support/CountingBuffer.h"

#include "kit/PictureDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

#include <random>

namespace {

// Left half red, right half blue.
QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return image;
}

QByteArray encoded(const QImage &image, const char *format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A JPEG whose metadata says to turn it a quarter clockwise (EXIF orientation 6), as a phone held
// upright stores its photos.
QByteArray turnedJpeg(QSize stored)
{
    const QByteArray jpeg = encoded(halves(stored), "jpeg");
    const QByteArray exif = QByteArray::fromHex("ffe10022"         // APP1, 34 bytes
                                                "457869660000"     // "Exif\0\0"
                                                "4d4d002a00000008" // big-endian TIFF, first IFD at 8
                                                "0001"             // one entry:
                                                "011200030000000100060000" // orientation, short, 6
                                                "00000000");       // no next IFD
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// A picture of noise, so its bytes are many for its size.
QByteArray noiseJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    std::mt19937 random(5);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random() | 0xff000000u;
    }
    return encoded(image, "jpeg", 95);
}

QImage decoded(QByteArray bytes, const kit::PictureBounds &bounds)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return kit::decodePicture(buffer, bounds);
}

// Whether an image plugin of this name is mapped into the process.
bool pluginMapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("/imageformats/") + name);
}

bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

bool isBluish(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60;
}

} // namespace

class PictureDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // First, while no image plugin has been loaded (a writer loads them all): a PNG or a JPEG is
    // read by its own decoder, named by its first bytes, and no other image plugin is loaded for it.
    void aPictureNamesItsOwnDecoder()
    {
        // 4 by 2 pixels of red, as ffmpeg writes them.
        const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea34000000097048597300000001000000"
        "01004f25c4d60000001049444154789c63f8cbc000470cc81c006eca07e96e0687760000000049454e44ae426082");
        const QByteArray jpeg = QByteArray::fromHex(
        "ffd8ffe000104a46494600010200000100010000fffe00104c61766335392e33372e31303000ffdb0043000804040404"
        "040505050505050606060606060606060606060607070708080807070706060707080808080909090808080809090a0a"
        "0a0c0c0b0b0e0e0e111114ffc4004c000101000000000000000000000000000000060101010000000000000000000000"
        "0000000607100100000000000000000000000000000000110100000000000000000000000000000000ffc00011080002"
        "000403012200021100031100ffda000c03010002110311003f008b00517f7fffd9");
        QVERIFY(!pluginMapped("libqgif.so"));
        QCOMPARE(decoded(png, {}).size(), QSize(4, 2));
        QCOMPARE(decoded(jpeg, {128, {}, false, true}).size(), QSize(4, 2));
        QVERIFY(isReddish(decoded(jpeg, {}).pixel(1, 1)));
        QVERIFY(!pluginMapped("libqgif.so"));
        QVERIFY(!pluginMapped("libqico.so"));
    }

    void picturesComeWithinTheirBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limitMiB");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("size"); // none: no picture
        const QByteArray wide = encoded(halves({400, 200}), "png");
        QTest::newRow("as it is") << wide << 128 << QSize() << QSize(400, 200);
        QTest::newRow("fitted to a box, aspect kept") << wide << 128 << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("fitted to a flat box") << wide << 128 << QSize(300, 60) << QSize(120, 60);
        QTest::newRow("a tall one fitted")
            << encoded(halves({200, 400}), "jpeg") << 128 << QSize(100, 100) << QSize(50, 100);
        QTest::newRow("smaller than its box")
            << encoded(halves({40, 20}), "png") << 128 << QSize(100, 100) << QSize(40, 20);
        QTest::newRow("turned upright") << turnedJpeg({40, 20}) << 128 << QSize() << QSize(20, 40);
        QTest::newRow("turned upright, then fitted")
            << turnedJpeg({400, 200}) << 128 << QSize(100, 50) << QSize(25, 50);
        QTest::newRow("at the limit") << encoded(halves({512, 512}), "png") << 1 << QSize() << QSize(512, 512);
        QTest::newRow("over the limit") << encoded(halves({513, 512}), "png") << 1 << QSize() << QSize();
        QTest::newRow("over the limit, small in its box")
            << encoded(halves({1024, 1024}), "jpeg") << 1 << QSize(100, 100) << QSize();
        QTest::newRow("not a picture") << QByteArray("no picture at all") << 128 << QSize() << QSize();
        QTest::newRow("nothing") << QByteArray() << 128 << QSize() << QSize();
        QTest::newRow("cut inside its header") << wide.left(20) << 128 << QSize() << QSize();
        QTest::newRow("a header and noise") << wide.left(33) + QByteArray(4096, '\x5a') << 128 << QSize() << QSize();
    }

    void picturesComeWithinTheirBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limitMiB);
        QFETCH(QSize, box);
        QFETCH(QSize, size);
        const QImage image = decoded(bytes, {limitMiB, box});
        QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    }

    // A cell that crops its picture asks for one that covers it: shrunk no further than that.
    void shrunkToCoverABox_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide in a square") << QSize(400, 200) << QSize(100, 100) << QSize(200, 100);
        QTest::newRow("tall in a wide box") << QSize(200, 400) << QSize(120, 90) << QSize(120, 240);
        QTest::newRow("already small in one side") << QSize(400, 80) << QSize(100, 100) << QSize(400, 80);
        QTest::newRow("the box's own shape") << QSize(800, 600) << QSize(200, 150) << QSize(200, 150);
    }

    void shrunkToCoverABox()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, box);
        QFETCH(QSize, size);
        kit::PictureBounds bounds;
        bounds.box = box;
        bounds.covers = true;
        const QImage image = decoded(encoded(halves(stored), "png"), bounds);
        QCOMPARE(image.size(), size);
    }

    // Asked for, a picture cut short is none; else Qt's decoders fill what is missing with grey,
    // and the user's own photos may carry bytes past their end.
    void wholeWhenAskedFor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("decoded");
        const QByteArray jpeg = noiseJpeg({64, 48});
        const QByteArray png = encoded(halves({64, 48}), "png");
        QTest::newRow("JPEG, asked") << jpeg << true << true;
        QTest::newRow("JPEG cut, asked") << jpeg.first(jpeg.size() * 2 / 3) << true << false;
        QTest::newRow("JPEG cut, not asked") << jpeg.first(jpeg.size() * 2 / 3) << false << true;
        QTest::newRow("JPEG with bytes after its end, not asked") << jpeg + "trailer" << false << true;
        QTest::newRow("PNG cut, asked") << png.chopped(12) << true << false;
        QTest::newRow("PNG, asked") << png << true << true;
    }

    void wholeWhenAskedFor()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QFETCH(bool, decoded);
        kit::PictureBounds bounds;
        bounds.whole = whole;
        QCOMPARE(!::decoded(bytes, bounds).isNull(), decoded);
        QCOMPARE(!kit::decodePictureLater(bytes, bounds).result().isNull(), decoded);
    }

    void aPictureOverTheLimitIsNotDecoded_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::newRow("at its size") << QSize();
        // The decoder could make it small as it reads, and still must not read it.
        QTest::newRow("in a small box") << QSize(64, 64);
    }

    void aPictureOverTheLimitIsNotDecoded()
    {
        QFETCH(QSize, box);
        testsupport::CountingBuffer buffer;
        buffer.setData(noiseJpeg({1024, 1024})); // 4 MiB of pixels
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(buffer.size() > 512 * 1024);
        QVERIFY(kit::decodePicture(buffer, {1, box}).isNull());
        QVERIFY2(buffer.taken < buffer.size() / 16, qPrintable(QString::number(buffer.taken)));
    }

    void turnedAsItsMetadataSays()
    {
        // Stored on its side, red on the left: a quarter clockwise puts red on top.
        const QImage image = decoded(turnedJpeg({40, 20}), {});
        QCOMPARE(image.size(), QSize(20, 40));
        QVERIFY(isReddish(image.pixel(10, 5)));
        QVERIFY(isBluish(image.pixel(10, 35)));
    }

    void decodesOnThePool()
    {
        QFuture<QImage> later = kit::decodePictureLater(encoded(halves({400, 200}), "png"), {128, QSize(100, 100)});
        QCOMPARE(later.result().size(), QSize(100, 50));
        QVERIFY(kit::decodePictureLater(QByteArray("broken"), {}).result().isNull());
    }
};

QTEST_GUILESS_MAIN(PictureDecoderTest)
#include "tst_picture_decoder.moc"
