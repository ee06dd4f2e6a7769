#include "translate/LanguageTable.h"

#include <array>

namespace {

struct Language
{
    const char *code;
    const char *voice; // espeak-ng's name
};

// The pickers' languages, in their order.
constexpr std::array<Language, 21> languages{{
    {"en", "en-gb"},    {"he", "he"},       {"ja", "ja"}, {"es", "es"}, {"fr", "fr-fr"}, {"de", "de"}, {"it", "it"},
    {"zh-Hans", "cmn"}, {"zh-Hant", "cmn"}, {"ko", "ko"}, {"pt", "pt"}, {"ru", "ru"},    {"ar", "ar"}, {"hi", "hi"},
    {"id", "id"},       {"th", "th"},       {"vi", "vi"}, {"tr", "tr"}, {"nl", "nl"},    {"pl", "pl"}, {"uk", "uk"},
}};

struct Pair
{
    const char *from; // language parts
    const char *to;
    const char *mode;
    const char *package;
};

// Debian's apertium pairs among those languages, both ways.
constexpr std::array<Pair, 10> pairs{{
    {"en", "es", "eng-spa", "apertium-eng-spa"},
    {"es", "en", "spa-eng", "apertium-eng-spa"},
    {"fr", "es", "fr-es", "apertium-fr-es"},
    {"es", "fr", "es-fr", "apertium-fr-es"},
    {"es", "pt", "es-pt", "apertium-es-pt"},
    {"pt", "es", "pt-es", "apertium-es-pt"},
    {"es", "it", "spa-ita", "apertium-spa-ita"},
    {"it", "es", "ita-spa", "apertium-spa-ita"},
    {"ru", "uk", "rus-ukr", "apertium-rus-ukr"},
    {"uk", "ru", "ukr-rus", "apertium-rus-ukr"},
}};

} // namespace

namespace LanguageTable {

const QList<QString> &codes()
{
    static const QList<QString> list = [] {
        QList<QString> all;
        for (const Language &language : languages)
            all.append(QString::fromLatin1(language.code));
        return all;
    }();
    return list;
}

// Two or three letters, then at most two parts of two to eight letters or digits after a hyphen;
// read by hand, as a pattern compiled at the first ask cost the translator's opening.
bool isCode(const QString &text)
{
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto letterOrDigit = [&letter](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); };
    const qsizetype length = text.size();
    qsizetype at = 0;
    while (at < length && letter(text[at]))
        ++at;
    if (at < 2 || at > 3)
        return false;
    for (int parts = 0; at < length; ++parts) {
        if (parts == 2 || text[at] != u'-')
            return false;
        const qsizetype begin = ++at;
        while (at < length && letterOrDigit(text[at]))
            ++at;
        if (at - begin < 2 || at - begin > 8)
            return false;
    }
    return true;
}

QString languageOf(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

std::optional<QString> voice(const QString &code)
{
    for (const Language &language : languages)
        if (code == QLatin1String(language.code))
            return QString::fromLatin1(language.voice);
    // A code with a region or script of its own speaks in its language's voice.
    const QString part = languageOf(code);
    for (const Language &language : languages)
        if (part == QLatin1String(language.code))
            return QString::fromLatin1(language.voice);
    return std::nullopt;
}

std::optional<Mode> mode(const QString &from, const QString &to)
{
    const QString source = languageOf(from);
    const QString target = languageOf(to);
    for (const Pair &pair : pairs)
        if (source == QLatin1String(pair.from) && target == QLatin1String(pair.to))
            return Mode{QString::fromLatin1(pair.mode), QString::fromLatin1(pair.package)};
    return std::nullopt;
}

} // namespace LanguageTable
