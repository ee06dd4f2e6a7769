#include "kit/DateText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QHash>

#include <iterator>
#include <memory>

namespace DateText {

namespace {

// ICU's name for the locale with its script: QLocale::name() leaves the script out.
icu::Locale icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    const QString name = QLocale::languageToCode(locale.language()) + u'_' + QLocale::scriptToCode(locale.script())
        + u'_' + QLocale::territoryToCode(locale.territory());
    return icu::Locale(name.toLatin1().constData());
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The locale's short time format without its seconds (and any fraction of them), and without the
// separator that led into them: "HH:mm:ss" becomes "HH:mm", "h:mm:ss AP" becomes "h:mm AP".
// Quoted text is the locale's own words and stays as it is.
QString withoutSeconds(const QString &format)
{
    QString kept;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            kept += format.mid(i, end - i);
            i = end;
        } else if (c == u's' || c == u'z') {
            while (!kept.isEmpty() && !kept.back().isLetter() && !kept.back().isSpace() && kept.back() != u'\'')
                kept.chop(1);
            while (i < format.size() && (format.at(i) == u's' || format.at(i) == u'z'))
                ++i;
        } else {
            kept += c;
            ++i;
        }
    }
    return kept;
}

} // namespace

QString shortTime(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, withoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
}

namespace {

// Making an ICU formatter costs far more than formatting with it (a pattern generator loads the
// locale's data), and a list's rows each format their dates: so each thread keeps the formatters
// it made, by what they format and the locale. Formatting moves a formatter's state, so none is
// shared between threads. The zone ICU takes for local is read once a run, so nothing goes stale.
template<class Format>
Format *kept(const QString &key, std::unique_ptr<Format> (*make)(QStringView, const icu::Locale &), QStringView skeleton,
             const icu::Locale &where)
{
    thread_local QHash<QString, std::shared_ptr<icu::Format>> formats;
    if (const auto found = formats.constFind(key); found != formats.cend())
        return static_cast<Format *>(found->get());
    std::unique_ptr<Format> made = make(skeleton, where);
    if (!made)
        return nullptr;
    if (formats.size() >= 64)
        formats.clear();
    return static_cast<Format *>(formats.insert(key, std::shared_ptr<icu::Format>(std::move(made)))->get());
}

QString keyOf(QStringView kind, QStringView skeleton, const icu::Locale &where)
{
    QString key = kind.toString();
    key += u'/';
    key += QLatin1String(where.getName());
    key += u'/';
    key += skeleton;
    return key;
}

std::unique_ptr<icu::DateFormat> makeDateAndTime(QStringView, const icu::Locale &where)
{
    return std::unique_ptr<icu::DateFormat>(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, where));
}

} // namespace

QString dateAndTime(const QDateTime &moment, const QLocale &locale)
{
    const icu::Locale where = icuLocale(locale);
    icu::DateFormat *format = kept(keyOf(u"medium", {}, where), &makeDateAndTime, {}, where);
    if (!format)
        return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    format->format(UDate(moment.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

namespace {

// The locale's best pattern for `skeleton`, in the zone ICU takes for local; none when ICU has
// none.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(QStringView skeleton, const icu::Locale &where)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return nullptr;
    const icu::UnicodeString fields(skeleton.utf16(), int32_t(skeleton.size()));
    const icu::UnicodeString pattern = generator->getBestPattern(fields, status);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
    if (U_FAILURE(status))
        return nullptr;
    return format;
}

// The same, formatting in UTC.
std::unique_ptr<icu::SimpleDateFormat> makeUtcFormat(QStringView skeleton, const icu::Locale &where)
{
    std::unique_ptr<icu::SimpleDateFormat> format = makeFormat(skeleton, where);
    if (format)
        format->setTimeZone(*icu::TimeZone::getGMT());
    return format;
}

icu::SimpleDateFormat *formatOf(QStringView skeleton, const QLocale &locale)
{
    const icu::Locale where = icuLocale(locale);
    return kept(keyOf(u"local", skeleton, where), &makeFormat, skeleton, where);
}

icu::SimpleDateFormat *utcFormatOf(QStringView skeleton, const QLocale &locale)
{
    const icu::Locale where = icuLocale(locale);
    return kept(keyOf(u"utc", skeleton, where), &makeUtcFormat, skeleton, where);
}

} // namespace

QString day(const QDate &date, QStringView skeleton, const QLocale &locale)
{
    icu::SimpleDateFormat *format = utcFormatOf(skeleton, locale);
    if (!format)
        return locale.toString(date, QLocale::LongFormat);
    // Noon of the day in UTC, formatted in UTC: the same day whatever the zone.
    const UDate noon = double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format->format(noon, text);
    return fromIcu(text);
}

QString moment(const QDateTime &moment, QStringView skeleton, const QLocale &locale)
{
    icu::SimpleDateFormat *format = formatOf(skeleton, locale);
    if (!format)
        return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    format->format(UDate(moment.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString relative(const QDateTime &moment, const QDateTime &now, const QLocale &locale)
{
    struct Unit
    {
        qint64 seconds;
        URelativeDateTimeUnit unit;
    };
    static constexpr Unit units[] = {
        {365 * 86400, UDAT_REL_UNIT_YEAR}, {30 * 86400, UDAT_REL_UNIT_MONTH}, {7 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},        {3600, UDAT_REL_UNIT_HOUR},        {60, UDAT_REL_UNIT_MINUTE},
        {1, UDAT_REL_UNIT_SECOND},
    };
    const qint64 apart = now.secsTo(moment);
    Unit chosen = units[std::size(units) - 1];
    for (const Unit &unit : units)
        if (apart / unit.seconds != 0) {
            chosen = unit;
            break;
        }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter format(icuLocale(locale), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                          status);
    icu::UnicodeString text;
    format.format(double(apart / chosen.seconds), chosen.unit, text, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(text);
}

} // namespace DateText
