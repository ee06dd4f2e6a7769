/*
 * Runs ZXing over the caller's grey pixels, limited to QR codes, and returns valid results through
 * a plain callback, so no ZXing type crosses the library boundary.
 */
#include "app/QrEngine.h"

#include "platform/EngineExport.h"

#include <ZXing/ReadBarcode.h>

KX_ENGINE_EXPORT void kx_read_qr_codes(const unsigned char *grey, int width, int height, int bytesPerLine,
                                       QrTextTaker *take, void *context)
{
    const ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum, bytesPerLine);
    const ZXing::Results results = ZXing::ReadBarcodes(view,
                                                       ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    for (const ZXing::Result &result : results) {
        if (result.isValid()) {
            const std::string text = result.text();
            // `text` ends with this pass of the loop, so the taker has to copy the bytes before
            // returning.
            take(context, text.data(), int(text.size()));
        }
    }
}
