#include "translate/PhoneLanguages.h"

#include "platform/EngineLibrary.h"
#include "translate/LanguageEngine.h"

#include <QList>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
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

// How much of the text on each side of a piece its transform sees, unchanged, as context.
constexpr qsizetype pieceContext = 16;
// A piece with no place to cut within this many times its length is cut where it stands.
constexpr qsizetype pieceStretch = 8;

// Whether a piece may end after `unit`: a space or a sign that ends a sentence or a clause. With
// the text around it as context, the transforms read the pieces on each side as they read the
// whole; not so inside a word, where a reading may hang on the letters after it.
bool endsPiece(QChar unit)
{
    return u_isUWhiteSpace(unit.unicode()) || u_hasBinaryProperty(unit.unicode(), UCHAR_TERMINAL_PUNCTUATION);
}

// Whether the text may be cut before `at`: not inside a surrogate pair, nor before a mark.
bool cutsBefore(QStringView text, qsizetype at)
{
    if (text[at].isLowSurrogate())
        return false;
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return !QChar::isMark(pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : char32_t(text[at].unicode()));
}

// Where the piece from `from` ends: after its last place to cut within `longest`, else after the
// first one beyond, else at the longest stretch, between two characters.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype longest)
{
    if (text.size() - from <= longest)
        return text.size();
    for (qsizetype at = from + longest; at > from; --at)
        if (endsPiece(text[at - 1]))
            return at;
    const qsizetype farthest = std::min(text.size(), from + longest * pieceStretch);
    for (qsizetype at = from + longest + 1; at <= farthest; ++at)
        if (endsPiece(text[at - 1]))
            return at;
    qsizetype at = farthest;
    while (at < text.size() && at > from + 1 && !cutsBefore(text, at))
        --at;
    return at;
}

std::optional<QString> transformed(const char *id, const QString &text, qsizetype longest)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transform)
        return std::nullopt;
    QString result;
    result.reserve(text.size());
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = pieceEnd(text, from, longest);
        qsizetype before = std::max<qsizetype>(0, from - pieceContext);
        if (before > 0 && text[before].isLowSurrogate())
            --before;
        const qsizetype after = std::min(text.size(), to + pieceContext);
        icu::UnicodeString window(reinterpret_cast<const UChar *>(text.utf16() + before), int32_t(after - before));
        UTransPosition piece{0, int32_t(after - before), int32_t(from - before), int32_t(to - before)};
        transform->finishTransliteration(window, piece);
        if (window.isBogus())
            return std::nullopt;
        // The context before stays as it was; the piece's reading ends where the transform says.
        const qsizetype start = from - before;
        result.append(reinterpret_cast<const QChar *>(window.getBuffer()) + start, piece.limit - start);
        from = to;
    }
    return result;
}

} // namespace

namespace PhoneLanguages {

std::optional<QString> detect(const QString &text)
{
    // Loaded with the first text detected; without it, no language is told.
    static const auto detectIn = platform::engineFunction<decltype(kx_detect_language)>(languageEngineFile,
                                                                                        "kx_detect_language");
    if (!detectIn)
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    const QString code = QString::fromLatin1(detectIn(utf8.constData(), int(utf8.size())));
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
    return romanizedInPieces(text, readingPiece);
}

qsizetype headEnd(const QString &text, qsizetype length)
{
    return pieceEnd(text, 0, length);
}

std::optional<QString> romanizedInPieces(const QString &text, qsizetype longest)
{
    if (!beyondLatin(text))
        return std::nullopt;
    const std::optional<QString> latin = transformed("Any-Latin", text, longest);
    if (!latin || latin->isEmpty())
        return std::nullopt;
    const std::optional<QString> plain = transformed("NFD; [:Nonspacing Mark:] Remove; NFC", *latin, longest);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    if (plain->normalized(QString::NormalizationForm_C) == text.normalized(QString::NormalizationForm_C))
        return std::nullopt;
    return plain;
}

} // namespace PhoneLanguages
