#include "kit/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace kit {

namespace {

bool fitsLimit(QSize declared, int limitMiB)
{
    return qint64(declared.width()) * declared.height() * 4 <= qint64(limitMiB) * 1024 * 1024;
}

} // namespace

QImage decodePicture(QIODevice &device, const PictureBounds &bounds)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(bounds.limitMiB);
    const QSize declared = reader.size();
    if (!declared.isValid() || !fitsLimit(declared, bounds.limitMiB))
        return {};
    const bool fitting = !bounds.box.isEmpty();
    if (fitting && declared.boundedTo(bounds.box) != declared)
        reader.setScaledSize(declared.scaled(bounds.box, Qt::KeepAspectRatio));
    // The reader scales the picture as stored; turned upright, it may still be out of the box.
    QImage image = reader.read();
    if (fitting && !image.isNull() && image.size().boundedTo(bounds.box) != image.size())
        image = image.scaled(bounds.box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
