#include "app/QrDecoder.h"

#include <ZXing/ReadBarcode.h>

QStringList decodeQrCodes(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return {};
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Results results = ZXing::ReadBarcodes(view,
                                                       ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    QStringList texts;
    for (const ZXing::Result &result : results) {
        if (result.isValid())
            texts.append(QString::fromStdString(result.text()));
    }
    return texts;
}
