#include "kit/DateText.h"

#include "platform/Defaults.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/uversion.h>

#include <QHash>
#include <QMutex>

#include <iterator>
#include <memory>

namespace DateText {

namespace {

// ICU's name for the locale with its script: QLocale::name() leaves the script out.
QByteArray icuLocaleName(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    const QString name = QLocale::languageToCode(locale.language()) + u'_' + QLocale::scriptToCode(locale.script())
        + u'_' + QLocale::territoryToCode(locale.territory());
    return name.toLatin1();
}

icu::Locale icuLocale(const QLocale &locale)
{
    return icu::Locale(icuLocaleName(locale).constData());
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

namespace {

constexpr QLatin1StringView formsKey("dateText/dayForms/");

// The kept form of each skeleton and locale met in this run (null: none, ICU writes the days),
// first looked for in the settings.
std::shared_ptr<const DayForm> keptForm(QStringView skeleton, const QLocale &locale)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const DayForm>> forms;
    const QString key = DayForm::settingsKey(skeleton, locale);
    const QMutexLocker lock(&mutex);
    if (const auto found = forms.constFind(key); found != forms.cend())
        return *found;
    platform::Defaults *settings = platform::standardDefaults();
    std::optional<DayForm> form = DayForm::read(settings->value(key).toStringList());
    if (!form) {
        form = DayForm::made(skeleton, locale);
        if (form) {
            // Forms of an ICU that is no longer the program's go as this one's come.
            const QString ours = DayForm::settingsKey({}, QLocale::c()).section(u'/', 0, 2) + u'/';
            for (const QString &stored : settings->allKeys())
                if (stored.startsWith(formsKey) && !stored.startsWith(ours))
                    settings->remove(stored);
            settings->setValue(key, form->stored());
        }
    }
    std::shared_ptr<const DayForm> kept = form ? std::make_shared<const DayForm>(std::move(*form)) : nullptr;
    if (forms.size() >= 64)
        forms.clear();
    forms.insert(key, kept);
    return kept;
}

QString writtenAtNoon(icu::SimpleDateFormat &format, const QDate &date)
{
    // Noon of the day in UTC, formatted in UTC: the same day whatever the zone.
    const UDate noon = double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    icu::UnicodeString text;
    format.format(noon, text);
    return fromIcu(text);
}

// The letters of ICU's date patterns that DayForm holds as tables, by what they are read from.
std::optional<DayForm::Field> fieldOfLetter(QChar letter)
{
    switch (letter.unicode()) {
    case u'E':
    case u'e':
    case u'c':
        return DayForm::Field::Weekday;
    case u'M':
    case u'L':
        return DayForm::Field::Month;
    case u'd':
        return DayForm::Field::MonthDay;
    default:
        return std::nullopt;
    }
}

qsizetype tableSize(DayForm::Field field)
{
    switch (field) {
    case DayForm::Field::Text:
        return 1;
    case DayForm::Field::Weekday:
        return 7;
    case DayForm::Field::Month:
        return 12;
    case DayForm::Field::MonthDay:
        return 31;
    }
    return 0;
}

// The day whose value of `field` is the `n`-th (from 0) of its table: in 2024, which began on a
// Monday.
QDate sampleOf(DayForm::Field field, int n)
{
    switch (field) {
    case DayForm::Field::Weekday:
        return QDate(2024, 1, 1 + n);
    case DayForm::Field::Month:
        return QDate(2024, 1 + n, 15);
    case DayForm::Field::MonthDay:
        return QDate(2024, 1, 1 + n);
    case DayForm::Field::Text:
        break;
    }
    return {};
}

} // namespace

std::optional<DayForm> DayForm::made(QStringView skeleton, const QLocale &locale)
{
    const icu::Locale where = icuLocale(locale);
    std::unique_ptr<icu::SimpleDateFormat> whole = makeUtcFormat(skeleton, where);
    // A form reads the fields of the Gregorian calendar (as the Buddhist and Japanese ones have
    // them too).
    if (!whole || !dynamic_cast<const icu::GregorianCalendar *>(whole->getCalendar()))
        return std::nullopt;
    icu::UnicodeString icuPattern;
    whole->toPattern(icuPattern);
    const QString pattern = fromIcu(icuPattern);

    DayForm form;
    const auto addText = [&form](const QString &text) {
        if (text.isEmpty())
            return;
        if (!form.m_pieces.empty() && form.m_pieces.back().field == Field::Text)
            form.m_pieces.back().texts.front() += text;
        else
            form.m_pieces.push_back({Field::Text, {text}});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // '' is a quote; otherwise quoted text runs to the next lone quote.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                addText(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString quoted;
            qsizetype j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern.at(j) != u'\'')
                    quoted += pattern.at(j);
                else if (j + 1 < pattern.size() && pattern.at(j + 1) == u'\'')
                    quoted += pattern.at(++j);
                else
                    break;
            }
            addText(quoted);
            i = j + 1;
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            const std::optional<Field> field = fieldOfLetter(c);
            if (!field)
                return std::nullopt;
            const QString run = pattern.mid(i, end - i);
            UErrorCode status = U_ZERO_ERROR;
            icu::SimpleDateFormat alone(icu::UnicodeString(run.utf16(), int32_t(run.size())), where, status);
            if (U_FAILURE(status))
                return std::nullopt;
            alone.setTimeZone(*icu::TimeZone::getGMT());
            Piece piece{*field, {}};
            for (int n = 0; n < tableSize(*field); ++n)
                piece.texts.append(writtenAtNoon(alone, sampleOf(*field, n)));
            form.m_pieces.push_back(std::move(piece));
            i = end;
        } else {
            addText(QString(c));
            ++i;
        }
    }
    if (form.m_pieces.empty())
        return std::nullopt;
    // Every day of a leap year, each weekday in each month: what ICU writes for the fields alone
    // is what it writes for them in the pattern, or there is no form.
    for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1))
        if (form.write(date) != writtenAtNoon(*whole, date))
            return std::nullopt;
    return form;
}

std::optional<DayForm> DayForm::read(const QStringList &stored)
{
    DayForm form;
    for (qsizetype i = 0; i < stored.size();) {
        const QString &kind = stored.at(i++);
        if (kind.size() != 1)
            return std::nullopt;
        const auto field = Field(char(kind.front().unicode()));
        const qsizetype size = tableSize(field);
        if (size == 0 || kind.front().unicode() > 0x7f || stored.size() - i < size)
            return std::nullopt;
        form.m_pieces.push_back({field, stored.mid(i, size)});
        i += size;
    }
    if (form.m_pieces.empty())
        return std::nullopt;
    return form;
}

QStringList DayForm::stored() const
{
    QStringList flat;
    for (const Piece &piece : m_pieces) {
        flat.append(QString(QChar(char16_t(piece.field))));
        flat.append(piece.texts);
    }
    return flat;
}

QString DayForm::write(const QDate &date) const
{
    QString text;
    for (const Piece &piece : m_pieces) {
        switch (piece.field) {
        case Field::Text:
            text += piece.texts.front();
            break;
        case Field::Weekday:
            text += piece.texts.at(date.dayOfWeek() - 1);
            break;
        case Field::Month:
            text += piece.texts.at(date.month() - 1);
            break;
        case Field::MonthDay:
            text += piece.texts.at(date.day() - 1);
            break;
        }
    }
    return text;
}

QString DayForm::settingsKey(QStringView skeleton, const QLocale &locale)
{
    UVersionInfo version;
    u_getVersion(version);
    char versionText[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, versionText);
    QString key = formsKey + QLatin1StringView(versionText) + u'/' + QLatin1StringView(icuLocaleName(locale)) + u'/';
    key += skeleton;
    return key;
}

QString day(const QDate &date, QStringView skeleton, const QLocale &locale)
{
    if (date.isValid())
        if (const std::shared_ptr<const DayForm> form = keptForm(skeleton, locale))
            return form->write(date);
    icu::SimpleDateFormat *format = utcFormatOf(skeleton, locale);
    if (!format)
        return locale.toString(date, QLocale::LongFormat);
    return writtenAtNoon(*format, date);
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
