#include "control/WholePicture.h"

#include <QtEndian>

namespace {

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

} // namespace

bool isWholePicture(QByteArrayView bytes, QByteArrayView format)
{
    if (format == QByteArrayView("jpeg"))
        return jpegEnds(bytes);
    if (format == QByteArrayView("png"))
        return pngHoldsEnd(bytes);
    return true;
}
