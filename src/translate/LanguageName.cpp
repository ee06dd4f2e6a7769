/*
 * Asks ICU twice: first whether it has a name for the bare language, then for the full name with
 * script or region.
 */
#include "translate/LanguageName.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/unistr.h>

QString languageName(const QString &code)
{
    const QByteArray tag = code.toUtf8();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale language = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || language.isBogus() || !*language.getLanguage())
        return code;
    const icu::Locale user(QLocale().name().toUtf8().constData());
    icu::UnicodeString name;
    // ICU answers the code itself for a language it has no name for.
    language.getDisplayLanguage(user, name);
    // Compared with the parsed language part, as an unnamed "xx-Latn" would come back as "xx".
    if (name == icu::UnicodeString::fromUTF8(language.getLanguage()))
        return code;
    language.getDisplayName(user, name);
    name.toTitle(nullptr, user);
    // Both strings are UTF-16; getBuffer() promises no terminator, so the length goes along.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}
