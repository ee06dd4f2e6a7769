#pragma once

#include <QImage>
#include <QStringList>

// The texts of every QR code in the picture, in the order the decoder reports them. Safe to call
// from any thread.
QStringList decodeQrCodes(const QImage &image);
