#include "translate/TesseractEngine.h"

#include "platform/EngineExport.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <memory>

KX_ENGINE_EXPORT bool kx_read_photo_text(const unsigned char *grey, int width, int height, int bytesPerLine,
                                         const char *folder, const char *packs, PhotoLineTaker *take, void *context)
{
    tesseract::TessBaseAPI engine;
    // The library writes notes of what it does unless told not to; we keep none.
    engine.SetVariable("debug_file", "/dev/null");
    if (engine.Init(folder, packs, tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    // Signs and menus are laid out any way at all: the page is taken apart as it comes.
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    engine.SetImage(grey, width, height, 1, bytesPerLine);
    if (engine.Recognize(nullptr) != 0)
        return false;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line)
        return true;
    do {
        const std::unique_ptr<char[]> found(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (found)
            take(context, found.get());
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return true;
}
