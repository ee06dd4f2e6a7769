#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
    // Shrunk only as far as it still covers the box (a cell cropping it), not to fit inside it.
    bool covers = false;
    // Refused unless it arrived whole (isWholePicture): for pictures from the computer or the
    // network, never for the user's own files, which may carry bytes after a JPEG's end.
    bool whole = false;

    // The bounds of a picture from the computer or the network: whole, within `limitMiB`.
    static PictureBounds fromOutside(int limitMiB, QSize box = {}, bool covers = false)
    {
        return {limitMiB, box, covers, true};
    }
};

// Any thread; blocks while it decodes. With `whole`, the device is read to its end first.
QImage decodePicture(QIODevice &device, const PictureBounds &bounds);

// Decodes `bytes` on the thread pool; the result is handed back through the future.
QFuture<QImage> decodePictureLater(QByteArray bytes, PictureBounds bounds);

// Whether `bytes` hold a picture of `format` (as QImageReader names it) to its end: a JPEG ends
// with its end-of-image marker and a PNG holds its IEND chunk. Qt's decoders of both take a
// picture cut short for a whole one and fill what is missing with grey, warning only in the log.
// Other formats are left to their decoders, which report a picture cut short themselves.
bool isWholePicture(QByteArrayView bytes, QByteArrayView format);

} // namespace kit
