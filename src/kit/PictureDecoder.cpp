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

bool turnsSideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

QImage decodePicture(QIODevice &device, const PictureBounds &bounds)
{
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(bounds.limitMiB);
    const QSize declared = reader.size();
    if (declared.isValid() && !fitsLimit(declared, bounds.limitMiB))
        return {};
    const bool fitting = !bounds.box.isEmpty();
    // The declared size is the stored one, before the picture is turned upright.
    const QSize storedBox = fitting && turnsSideways(reader.transformation()) ? bounds.box.transposed() : bounds.box;
    if (fitting && declared.isValid()
        && (declared.width() > storedBox.width() || declared.height() > storedBox.height()))
        reader.setScaledSize(declared.scaled(storedBox, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (fitting && !image.isNull() && (image.width() > bounds.box.width() || image.height() > bounds.box.height()))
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
