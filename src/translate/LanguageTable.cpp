#include "translate/LanguageTable.h"

#include <QRegularExpression>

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

bool isCode(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8}){0,2}$"));
    return form.match(text).hasMatch();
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
