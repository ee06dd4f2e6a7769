#pragma once

#include <QByteArrayView>

// Whether `bytes` hold a picture of `format` (as QImageReader names it) to its end: a JPEG ends
// with its end-of-image marker and a PNG holds its IEND chunk. Qt's decoders of both take a
// picture cut short for a whole one and fill what is missing with grey, warning only in the log.
// Other formats are left to their decoders, which report a picture cut short themselves.
bool isWholePicture(QByteArrayView bytes, QByteArrayView format);
