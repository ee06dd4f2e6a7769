#include "translate/PhoneLanguages.h"

#include <QList>

#include <cld2/public/compact_lang_det.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// Latin Extended-B ends here: text up to it is Latin already.
constexpr char32_t lastLatin = 0x024F;

bool beyondLatin(const QString &text)
{
    for (const char32_t scalar : text.toUcs4())
        if (scalar > lastLatin)
            return true;
    return false;
}

std::optional<QString> transformed(const char *id, const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transform)
        return std::nullopt;
    icu::UnicodeString result(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    transform->transliterate(result);
    if (result.isBogus())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(result.getBuffer()), result.length());
}

} // namespace

namespace PhoneLanguages {

std::optional<QString> detect(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language top3[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    // The summary's own return value is English when it cannot tell; its top language is not.
    CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, top3, percents, &textBytes, &reliable);
    const QString code = QString::fromLatin1(CLD2::LanguageCode(top3[0]));
    if (code.isEmpty() || code == QLatin1String("un"))
        return std::nullopt;
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    if (code == QLatin1String("zh"))
        return QStringLiteral("zh-Hans");
    return code;
}

std::optional<QString> romanized(const QString &text)
{
    if (!beyondLatin(text))
        return std::nullopt;
    const std::optional<QString> latin = transformed("Any-Latin", text);
    if (!latin || latin->isEmpty())
        return std::nullopt;
    const std::optional<QString> plain = transformed("NFD; [:Nonspacing Mark:] Remove; NFC", *latin);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    if (plain->normalized(QString::NormalizationForm_C) == text.normalized(QString::NormalizationForm_C))
        return std::nullopt;
    return plain;
}

} // namespace PhoneLanguages
