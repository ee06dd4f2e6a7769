#pragma once

// The ZXing engine library (see platform/EngineLibrary.h): finds the QR codes of a picture. Loaded
// with the first frame the scanner reads, so a paired phone never maps it.
inline constexpr const char *qrEngineFile = "libkx_qr_engine.so";

// Takes the text of one code, UTF-8 (`size` bytes, no ending zero).
using QrTextTaker = void(void *context, const char *text, int size);

// The library's one export: hands the text of every QR code in the 8-bit grey picture `grey` to
// `take`, in the order ZXing reports them.
extern "C" void kx_read_qr_codes(const unsigned char *grey, int width, int height, int bytesPerLine, QrTextTaker *take,
                                 void *context);
