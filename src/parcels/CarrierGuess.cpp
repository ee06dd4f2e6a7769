/*
 * Guesses which carriers a parcel number may belong to and which country a postal item was sent
 * from. A number is first cleaned to upper-case letters and digits, then matched as a whole
 * against an ordered list of patterns; the carrier ids found are looked up in the table of
 * carriers for their name, mark and colour. Patterns and carriers are built once, on first use,
 * and only read after that.
 */
#include "parcels/CarrierGuess.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>

namespace CarrierGuess {

namespace {

// Plain literals, so that the table can be constexpr; rules() compiles them. A carrier here must
// be an id in all(), or carrier() would answer with its last row instead.
struct Rule
{
    // Written for the output of clean(): upper case, no spaces or dashes, and no anchors, which
    // rules() adds.
    const char *pattern;
    const char *carrier;
};

// In order: the order decides the order of the candidates.
constexpr std::array<Rule, 38> ruleTable{{
    {"1Z[0-9A-Z]{16}", "ups"},
    {"TBA[0-9]{12}", "amazon"},
    {"[A-Z]{2}[0-9]{9}AU", "auspost"},
    {"[0-9]{2}[A-Z0-9]{3}[0-9]{7,8}", "auspost"},
    {"[0-9]{2}[A-Z0-9]{3}[0-9]{18,20}", "auspost"},
    {"[0-9]{22,23}", "auspost"},
    {"[A-Z]{2}[0-9]{9}CN", "chinapost"},
    {"LP[0-9]{14,16}", "cainiao"},
    {"(CNAU|CNUS|CNGB|AE)[0-9]{9,16}", "cainiao"},
    {"YT[0-9]{16}", "yunexpress"},
    {"4PX[0-9A-Z]{10,}", "fourpx"},
    {"JT[0-9]{13}", "jtexpress"},
    {"GM[0-9]{16,18}", "dhlecommerce"},
    {"JD[0-9]{16,18}", "dhl"},
    {"[A-Z]{2}[0-9]{9}JP", "japanpost"},
    {"[A-Z]{2}[0-9]{9}NZ", "nzpost"},
    {"[A-Z]{2}[0-9]{9}GB", "royalmail"},
    {"[A-Z]{2}[0-9]{9}CA", "canadapost"},
    {"[A-Z]{2}[0-9]{9}US", "usps"},
    {"(94|93|92|95)[0-9]{20}", "usps"},
    {"H[0-9A-Z]{15}", "evri"},
    {"CP[A-Z0-9]{8,}", "couriersplease"},
    {"[A-Z]{3}[0-9]{8}", "startrack"},
    {"[A-Z]{3}[0-9]{11}", "startrack"},
    {"[A-Z]{2}[0-9]{10}", "aramex"},
    {"[A-Z]{3}[0-9]{9}", "aramex"},
    {"[0-9]{12}", "aramex"},
    {"[A-Z]{2}[0-9]{9}[A-Z]{2}", "intlpost"},
    {"S[A-Z0-9]{5,8}", "sendle"},
    {"[0-9]{10}", "dhl"},
    {"[0-9]{12}", "fedex"},
    {"[0-9]{15}", "fedex"},
    {"[0-9]{20}", "fedex"},
    {"[0-9]{14}", "dpd"},
    {"[0-9]{9}", "tnt"},
    {"[0-9]{16}", "canadapost"},
    {"[0-9]{8,11}", "hunter"},
    {"[A-Z0-9]{8,12}", "tge"},
}};

struct CompiledRule
{
    QRegularExpression whole;
    QString carrier;
};

const QList<CompiledRule> &rules()
{
    // Compiled on the first call and kept, as the sheet asks for candidates many times per edit.
    // The anchoring makes a pattern cover the whole number: "[0-9]{9}" takes nine digits, but not
    // the first nine of twelve.
    static const QList<CompiledRule> compiled = [] {
        QList<CompiledRule> list;
        for (const Rule &rule : ruleTable)
            list.append({QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(rule.pattern))),
                         QLatin1String(rule.carrier)});
        return list;
    }();
    return compiled;
}

const QRegularExpression &postalItem()
{
    // The same shape as the "intlpost" rule; origin() reads its last two letters as a country
    // code.
    static const QRegularExpression item(QRegularExpression::anchoredPattern(u"[A-Z]{2}[0-9]{9}[A-Z]{2}"));
    return item;
}

icu::Locale currentLocale()
{
    const QLocale locale;
    // The C locale names no user language, so it gets the same fixed locale as a tag that ICU
    // refuses.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale named = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    return U_SUCCESS(status) ? named : icu::Locale("en_US_POSIX");
}

} // namespace

qsizetype characters(const QString &text)
{
    // Counts characters as a reader sees them, not UTF-16 units. The finder starts at 0 and gives
    // -1 past the end, so empty text counts 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

const QList<Carrier> &all()
{
    // "other" must stay last, since carrier() falls back to the last row. Only the id tells rows
    // apart: the mark "CP" stands for both CouriersPlease and China Post. Colours are 0xRRGGBB.
    static const QList<Carrier> carriers{
        {QStringLiteral("auspost"), QStringLiteral("Australia Post"), QStringLiteral("AP"), 0xDC1928},
        {QStringLiteral("startrack"), QStringLiteral("StarTrack"), QStringLiteral("ST"), 0x1E1E1E},
        {QStringLiteral("aramex"), QStringLiteral("Aramex"), QStringLiteral("AX"), 0xE31E24},
        {QStringLiteral("couriersplease"), QStringLiteral("CouriersPlease"), QStringLiteral("CP"), 0xE4007C},
        {QStringLiteral("tge"), QStringLiteral("Team Global Express"), QStringLiteral("TG"), 0x00A3E0},
        {QStringLiteral("hunter"), QStringLiteral("Hunter Express"), QStringLiteral("HE"), 0x00843D},
        {QStringLiteral("borderexpress"), QStringLiteral("Border Express"), QStringLiteral("BE"), 0x003C71},
        {QStringLiteral("allied"), QStringLiteral("Allied Express"), QStringLiteral("AE"), 0x0057B8},
        {QStringLiteral("sendle"), QStringLiteral("Sendle"), QStringLiteral("SE"), 0x2BB673},
        {QStringLiteral("amazon"), QStringLiteral("Amazon"), QStringLiteral("AM"), 0xFF9900},
        {QStringLiteral("dhl"), QStringLiteral("DHL Express"), QStringLiteral("DH"), 0xD40511},
        {QStringLiteral("dhlecommerce"), QStringLiteral("DHL eCommerce"), QStringLiteral("DE"), 0xD40511},
        {QStringLiteral("fedex"), QStringLiteral("FedEx"), QStringLiteral("FX"), 0x4D148C},
        {QStringLiteral("ups"), QStringLiteral("UPS"), QStringLiteral("UP"), 0x351C15},
        {QStringLiteral("tnt"), QStringLiteral("TNT"), QStringLiteral("TN"), 0xFF6600},
        {QStringLiteral("cainiao"), QStringLiteral("Cainiao (AliExpress)"), QStringLiteral("CN"), 0xFF6A00},
        {QStringLiteral("yunexpress"), QStringLiteral("YunExpress"), QStringLiteral("YE"), 0x0B5FA5},
        {QStringLiteral("fourpx"), QStringLiteral("4PX"), QStringLiteral("4P"), 0x00468C},
        {QStringLiteral("jtexpress"), QStringLiteral("J&T Express"), QStringLiteral("JT"), 0xE60012},
        {QStringLiteral("chinapost"), QStringLiteral("China Post"), QStringLiteral("CP"), 0x007A3D},
        {QStringLiteral("japanpost"), QStringLiteral("Japan Post"), QStringLiteral("JP"), 0xCC0000},
        {QStringLiteral("nzpost"), QStringLiteral("NZ Post"), QStringLiteral("NZ"), 0xE4002B},
        {QStringLiteral("usps"), QStringLiteral("USPS"), QStringLiteral("US"), 0x333366},
        {QStringLiteral("royalmail"), QStringLiteral("Royal Mail"), QStringLiteral("RM"), 0xDA202A},
        {QStringLiteral("evri"), QStringLiteral("Evri"), QStringLiteral("EV"), 0x007BC4},
        {QStringLiteral("dpd"), QStringLiteral("DPD"), QStringLiteral("DP"), 0xDC0032},
        {QStringLiteral("canadapost"), QStringLiteral("Canada Post"), QStringLiteral("CA"), 0xEE1C25},
        {QStringLiteral("intlpost"), QStringLiteral("International post"), QStringLiteral("IP"), 0x5B6677},
        {QStringLiteral("other"), QStringLiteral("Any carrier (17TRACK)"), QStringLiteral("17"), 0x2A78D6},
    };
    return carriers;
}

const Carrier &carrier(const QString &id)
{
    for (const Carrier &row : all()) {
        if (row.id == id)
            return row;
    }
    // An unknown id gets the "other" row, so callers need no test for a missing one. The reference
    // stays valid, as it points into the static list.
    return all().constLast();
}

QString clean(const QString &number)
{
    // Upper case comes first because it can lengthen the text ("ß" becomes "SS"); the loop then
    // runs over the final units. "1z 999-aa" ends as "1Z999AA".
    const QString upper = number.toUpper();
    QString kept;
    kept.reserve(upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i) {
        // A letter outside the basic plane takes two units, which are tested as one code point,
        // copied together and stepped over together. Half a pair on its own is no letter and is
        // dropped.
        const bool pair = upper.at(i).isHighSurrogate() && i + 1 < upper.size() && upper.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(upper.at(i), upper.at(i + 1)) : upper.at(i).unicode();
        if (QChar::isLetterOrNumber(code))
            kept.append(upper.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return kept;
}

QList<Carrier> candidates(const QString &number)
{
    const QString cleaned = clean(number);
    // Nothing this short can match: the shortest pattern, "S[A-Z0-9]{5,8}", needs six characters.
    if (characters(cleaned) <= 5)
        return {};
    QList<QString> found;
    for (const CompiledRule &rule : rules()) {
        // Several patterns may name one carrier: 23 digits fit two of auspost's, yet it is listed
        // once, at the place of the first.
        if (found.contains(rule.carrier))
            continue;
        // Matching goes on after a hit, so narrow rules must stand before broad ones to lead the
        // result: "RR123456789AU" gives auspost, then intlpost.
        if (rule.whole.match(cleaned).hasMatch())
            found.append(rule.carrier);
    }
    QList<Carrier> rows;
    for (const QString &id : found)
        rows.append(carrier(id));
    return rows;
}

std::optional<QString> origin(const QString &number)
{
    const QString cleaned = clean(number);
    if (!postalItem().match(cleaned).hasMatch())
        return std::nullopt;
    const QString region = cleaned.right(2);
    icu::UnicodeString name;
    // Only the region is set, as the language plays no part in which country is named;
    // currentLocale() decides the language of the answer.
    icu::Locale(nullptr, region.toLatin1().constData()).getDisplayCountry(currentLocale(), name);
    // Both sides are UTF-16. The length is passed because ICU's buffer need not end in a null, and
    // the text is copied out of the local string.
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // For a region it has no name for, ICU gives back the code itself, which would tell the user
    // nothing.
    if (text.isEmpty() || text == region)
        return std::nullopt;
    return QStringLiteral("Sent from ") + text;
}

} // namespace CarrierGuess
