#include "kit/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

namespace kit {

namespace {

bool fitsLimit(QSize declared, int limitMiB)
{
    return qint64(declared.width()) * declared.height() * 4 <= qint64(limitMiB) * 1024 * 1024;
}

// The size `size` is shrunk to for `bounds`; never larger than it was.
QSize shrunk(QSize size, const PictureBounds &bounds)
{
    if (bounds.box.isEmpty())
        return size;
    const QSize scaled =
        size.scaled(bounds.box, bounds.covers ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return scaled.width() < size.width() || scaled.height() < size.height() ? scaled.expandedTo({1, 1}) : size;
}

bool jpegEnds(QByteArrayView bytes)
{
    return bytes.endsWith(QByteArrayView("\xFF\xD9", 2));
}

// Walks the chunks (length, type, data, checksum) after the signature up to a whole IEND.
bool pngHoldsEnd(QByteArrayView bytes)
{
    constexpr qsizetype signature = 8;
    constexpr qsizetype frame = 12; // length, type and checksum around the data
    qsizetype at = signature;
    while (bytes.size() - at >= frame) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + at);
        if (length > quint32(bytes.size() - at - frame))
            return false;
        if (bytes.sliced(at + 4, 4) == QByteArrayView("IEND"))
            return true;
        at += frame + qsizetype(length);
    }
    return false;
}

// The format the picture's first bytes name, for the formats pictures come in; empty for any
// other. Asked without a format, QImageReader loads every image plugin there is to ask each
// whether it reads the bytes, and they stay mapped for the rest of the run.
QByteArray signedFormat(QIODevice &device)
{
    const QByteArray start = device.peek(12);
    if (start.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (start.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (start.startsWith("GIF87a") || start.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (start.size() == 12 && start.startsWith("RIFF") && start.endsWith("WEBP"))
        return QByteArrayLiteral("webp");
    return {};
}

QByteArray formatOf(QIODevice &device)
{
    const QByteArray format = signedFormat(device);
    return format.isEmpty() ? QImageReader::imageFormat(&device) : format;
}

bool arrivedWhole(QIODevice &device)
{
    const qint64 start = device.pos();
    const QByteArray format = formatOf(device);
    const QByteArray bytes = device.readAll();
    device.seek(start);
    return isWholePicture(bytes, format);
}

} // namespace

bool isWholePicture(QByteArrayView bytes, QByteArrayView format)
{
    if (format == QByteArrayView("jpeg"))
        return jpegEnds(bytes);
    if (format == QByteArrayView("png"))
        return pngHoldsEnd(bytes);
    return true;
}

QImage decodePicture(QIODevice &device, const PictureBounds &bounds)
{
    if (bounds.whole && !arrivedWhole(device))
        return {};
    const QByteArray format = signedFormat(device);
    QImageReader reader(&device, format);
    // Asked for its format alone, a reader still asks every plugin first.
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    reader.setAllocationLimit(bounds.limitMiB);
    const QSize declared = reader.size();
    if (!declared.isValid() || !fitsLimit(declared, bounds.limitMiB))
        return {};
    const QSize target = shrunk(declared, bounds);
    if (target != declared)
        reader.setScaledSize(target);
    // The reader scales the picture as stored; turned upright, it may still be out of the box.
    QImage image = reader.read();
    if (!image.isNull()) {
        const QSize upright = shrunk(image.size(), bounds);
        if (upright != image.size())
            image = image.scaled(upright, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QFuture<QImage> decodePictureLater(QByteArray bytes, PictureBounds bounds)
{
    return QtConcurrent::run([bytes = std::move(bytes), bounds]() mutable {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return decodePicture(buffer, bounds);
    });
}

} // namespace kit
