#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>

class QIODevice;

// Pictures from outside, decoded within bounds. The size a picture declares is read first: one
// that declares none, or whose pixels would take more than the limit, is refused before anything
// is allocated for it, and the decoder is held to the same limit should the pixels not match the
// declaration. The picture is turned upright as its metadata says and, given a box, shrunk to fit
// it with its aspect kept. Bytes that hold no picture give a null image.
namespace kit {

struct PictureBounds
{
    // The most the picture's pixels may take, at four bytes a pixel.
    int limitMiB = 128;
    // The picture is shrunk to fit this box, never enlarged; an empty box keeps its size.
    QSize box;
};

// Any thread; blocks while it decodes.
QImage decodePicture(QIODevice &device, const PictureBounds &bounds);

// Decodes `bytes` on the thread pool; the result is handed back through the future.
QFuture<QImage> decodePictureLater(QByteArray bytes, PictureBounds bounds);

} // namespace kit
