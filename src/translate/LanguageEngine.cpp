#include "translate/LanguageEngine.h"

#include "platform/EngineExport.h"

// cld2's header names FILE without including its declaration.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>

KX_ENGINE_EXPORT const char *kx_detect_language(const char *text, int size)
{
    CLD2::Language top3[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    // The summary's own return value is English when it cannot tell; its top language is not.
    CLD2::DetectLanguageSummary(text, size, true, top3, percents, &textBytes, &reliable);
    return CLD2::LanguageCode(top3[0]);
}
