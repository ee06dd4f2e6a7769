/*
 * Finds the QR texts of an image by converting it to 8-bit grey and passing the pixels to an
 * engine function that is looked up at run time.
 */
#include "app/QrDecoder.h"

#include "app/QrEngine.h"
#include "platform/EngineLibrary.h"

namespace {

void takeText(void *context, const char *text, int size)
{
    static_cast<QStringList *>(context)->append(QString::fromUtf8(text, size));
}

} // namespace

QStringList decodeQrCodes(const QImage &image)
{
    // Loaded with the first frame read; without it, no code is found.
    static const auto readCodes = platform::engineFunction<decltype(kx_read_qr_codes)>(qrEngineFile,
                                                                                       "kx_read_qr_codes");
    if (!readCodes)
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return {};
    QStringList texts;
    // QImage pads the rows it allocates to four bytes, so a 10-pixel-wide picture has 12-byte rows
    // and the engine needs the stride.
    readCodes(gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()), takeText, &texts);
    return texts;
}
