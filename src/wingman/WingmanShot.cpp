/*
 * Decoding, checking and encoding all happen in the device form of `prepareShot`; the byte-array
 * form wraps its data in a buffer for it, and the pooled form calls the byte-array one.
 */
#include "wingman/WingmanShot.h"

#include "kit/PictureDecoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

namespace wingman {

std::optional<PreparedShot> prepareShot(QIODevice &device)
{
    const QImage image = kit::decodePicture(device, {pictureLimitMiB, QSize(longestSide, longestSide)});
    // An empty result is caught here, before anything is encoded.
    if (image.isNull() || image.size().isEmpty())
        return std::nullopt;
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return std::nullopt;
    return PreparedShot{jpeg, image};
}

std::optional<PreparedShot> prepareShot(QByteArray bytes)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return prepareShot(in);
}

QFuture<std::optional<PreparedShot>> prepareShotLater(QByteArray bytes)
{
    // The lambda owns the bytes, so the caller's may go at once; it is mutable because a const
    // capture could not be moved from.
    return QtConcurrent::run([bytes = std::move(bytes)]() mutable { return prepareShot(std::move(bytes)); });
}

} // namespace wingman
