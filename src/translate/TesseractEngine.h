#pragma once

// The Tesseract engine library (see platform/EngineLibrary.h): reads the lines of a photo's text.
inline constexpr const char *tesseractEngineFile = "libkx_tesseract_engine.so";

// Takes one line as Tesseract gives it, UTF-8.
using PhotoLineTaker = void(void *context, const char *line);

// The library's one export: reads the 8-bit grey picture `grey` with the language packs `packs`
// ("eng+deu") from the folder `folder`, the page laid out any way at all, handing each line of
// text to `take`. False when the engine cannot start or read.
extern "C" bool kx_read_photo_text(const unsigned char *grey, int width, int height, int bytesPerLine,
                                   const char *folder, const char *packs, PhotoLineTaker *take, void *context);
