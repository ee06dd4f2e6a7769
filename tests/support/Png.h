/*
 * Encodes an image in memory: the writer fills a buffer that stores straight into the returned
 * byte array.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

namespace testsupport {

// `image` as PNG bytes.
inline QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

} // namespace testsupport
