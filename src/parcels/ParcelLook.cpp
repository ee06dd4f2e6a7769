/*
 * Turns the carriers' date texts into the short wording the pages show, and maps statuses and
 * carrier names to symbols and ids. parseDay() and when() clean the text, try a table of patterns
 * until one takes all of it, and supply a year where the pattern has none. Both work through a
 * Frame, which fixes one "now", time zone and calendar so that the comparisons within it agree. A
 * text that no pattern takes is shown as the carrier wrote it.
 */
#include "parcels/ParcelLook.h"

#include "parcels/CarrierGuess.h"

#include <QStringList>

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Tried in order, and the first pattern that takes the whole text wins. None holds a comma,
// because commas are removed before parsing.
constexpr std::array dayFormats{"EEEE d MMMM yyyy", "EEEE d MMMM", "EEE d MMM", "d MMMM", "d MMM",
                                "EEEE MMMM d",      "MMMM d",      "d/M/yyyy"};
constexpr std::array eventFormats{"EEE d MMM h:mm a",  "EEEE d MMMM h:mm a", "EEE d MMM yyyy h:mm a",
                                  "d MMM yyyy h:mm a", "d/M/yyyy h:mm a",    "EEE d MMM HH:mm"};

// These windows are in milliseconds, 86,400,000 to a day, and are doubles like ICU's own dates;
// the first two wouldn't fit a signed 32-bit integer.
constexpr double pastDayWindow = 5'184'000'000;   // 60 days: an earlier yearless day is next year's
constexpr double futureEventWindow = 2'592'000'000; // 30 days: a later yearless event was last year's
constexpr double weekdayWindow = 518'400'000;     // 6 days: within it an event shows its weekday

// Both string types hold UTF-16, so the units are copied without conversion and lengths agree on
// both sides.
icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
        || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

} // namespace

// Strips spaces and tabs from both ends but stops at a line break: "  3 May \n" becomes "3 May
// \n".
QString ParcelLook::trimBlanks(const QString &text)
{
    const auto blank = [](QChar c) { return c.isSpace() && !isLineBreak(c); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

namespace {

// The moment and time zone every reading and check works with.
class Frame
{
public:
    // An empty zone means the system's, and an empty calendar means the default locale's own. ICU
    // answers a zone id it doesn't know with a zone that behaves as GMT.
    explicit Frame(const ParcelLook::Setting &setting)
        : m_zone(setting.zone.isEmpty() ? icu::TimeZone::createDefault()
                                        : icu::TimeZone::createTimeZone(setting.zone.constData()))
        , m_now(double(setting.clock().toMSecsSinceEpoch()))
    {
        icu::Locale where = icu::Locale::getDefault();
        if (!setting.calendar.isEmpty()) {
            UErrorCode status = U_ZERO_ERROR;
            where.setKeywordValue("calendar", setting.calendar.constData(), status);
        }
        UErrorCode status = U_ZERO_ERROR;
        // The calendar takes ownership of the zone it is given, hence the clone; m_zone stays with
        // the frame for parse() and show().
        m_calendar.reset(icu::Calendar::createInstance(m_zone->clone(), where, status));
        if (U_FAILURE(status))
            m_calendar.reset();
    }

    // The date methods below dereference m_calendar unchecked, so this has to hold before they are
    // called.
    bool valid() const { return m_calendar != nullptr; }
    double now() const { return m_now; }

    // The whole of `text` read with `pattern` in "en_US_POSIX", strictly; a text without a year
    // reads in a leap year, so 29 February reads.
    std::unique_ptr<icu::Calendar> parse(const char *pattern, const QString &text) const
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status))
            return nullptr;
        format.setLenient(false);
        format.setTimeZone(*m_zone);
        // Cloned after the strictness and the zone are set, so the copy carries both.
        std::unique_ptr<icu::Calendar> read(format.getCalendar()->clone());
        read->clear();
        read->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
        const icu::UnicodeString source = toIcu(text);
        icu::ParsePosition position(0);
        format.parse(source, *read, position);
        // The whole text must be used up: "d MMMM" on "3 March 2025" stops before the year and is
        // refused, rather than read as a day without a year.
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
            return nullptr;
        // The strict calendar checks its fields when the time is computed, so an impossible date
        // such as 31 February fails here at the latest.
        read->getTime(status);
        return U_SUCCESS(status) ? std::move(read) : nullptr;
    }

    // `fields` of `moment` in the current calendar (UCAL_MONTH, UCAL_DATE, ...).
    std::optional<std::vector<int32_t>> fieldsOf(double moment, std::initializer_list<UCalendarDateFields> fields) const
    {
        UErrorCode status = U_ZERO_ERROR;
        // This moves the shared calendar, even though the method is const. The other methods
        // therefore work on clones and set or clear the time themselves.
        m_calendar->setTime(moment, status);
        std::vector<int32_t> values;
        // ICU calls do nothing once status holds an error, so one check after the loop covers them
        // all.
        for (UCalendarDateFields field : fields)
            values.push_back(m_calendar->get(field, status));
        return U_SUCCESS(status) ? std::optional(values) : std::nullopt;
    }

    // `moment` moved to the year `yearsFromNow` after the current one, its month, day, hour and
    // minute kept; the moment as it was when the calendar holds no such date.
    double inYear(double moment, int yearsFromNow, bool withTime) const
    {
        // The era goes with the year because some calendars, such as the Japanese one, restart
        // their years with each era.
        const auto now = fieldsOf(m_now, {UCAL_ERA, UCAL_YEAR});
        const auto parts = fieldsOf(moment, {UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE});
        if (!now || !parts)
            return moment;
        std::unique_ptr<icu::Calendar> build(m_calendar->clone());
        build->clear();
        // Strict, so 29 February in a common year fails instead of rolling over to 1 March.
        build->setLenient(false);
        build->set(UCAL_ERA, (*now)[0]);
        build->set((*now)[1] + yearsFromNow, (*parts)[0], (*parts)[1], withTime ? (*parts)[2] : 0,
                   withTime ? (*parts)[3] : 0, 0);
        UErrorCode status = U_ZERO_ERROR;
        const double built = build->getTime(status);
        return U_SUCCESS(status) ? built : moment;
    }

    double startOfDay(double moment) const
    {
        std::unique_ptr<icu::Calendar> day(m_calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        day->setTime(moment, status);
        for (UCalendarDateFields field : {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND})
            day->set(field, 0);
        const double start = day->getTime(status);
        return U_SUCCESS(status) ? start : moment;
    }

    // Whole calendar days from today to `moment`'s day (negative before today).
    std::optional<int32_t> daysFromToday(double moment) const
    {
        std::unique_ptr<icu::Calendar> walk(m_calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        // Counts between the starts of both days: from Monday 23:00 to Tuesday 01:00 is one day,
        // although only two hours pass.
        walk->setTime(startOfDay(m_now), status);
        const int32_t days = walk->fieldDifference(startOfDay(moment), UCAL_DATE, status);
        return U_SUCCESS(status) ? std::optional(days) : std::nullopt;
    }

    // Today's day shifted by `days` is `moment`'s day.
    bool isDay(double moment, int days) const
    {
        std::unique_ptr<icu::Calendar> shifted(m_calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        shifted->setTime(m_now, status);
        // Shifts by calendar day rather than by 24 hours, so days of 23 or 25 hours at a clock
        // change still come out right.
        shifted->add(UCAL_DATE, days, status);
        const auto a = fieldsOf(shifted->getTime(status), {UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE});
        const auto b = fieldsOf(moment, {UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE});
        return U_SUCCESS(status) && a && b && *a == *b;
    }

    // `moment` written with `pattern` in "en_AU".
    QString show(double moment, const char *pattern) const
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_AU"), status);
        if (U_FAILURE(status))
            return {};
        // Without this the text would be in the system's zone, which can differ from the frame's.
        format.setTimeZone(*m_zone);
        icu::UnicodeString text;
        format.format(moment, text);
        return fromIcu(text);
    }

private:
    std::unique_ptr<icu::TimeZone> m_zone;
    std::unique_ptr<icu::Calendar> m_calendar;
    double m_now = 0;
};

bool hasYear(const char *pattern)
{
    return QByteArrayView(pattern).contains("yyyy");
}

} // namespace

std::optional<double> ParcelLook::parseDay(const QString &text) const
{
    const Frame frame(m_setting);
    if (!frame.valid())
        return std::nullopt;
    const QString cleaned = trimBlanks(QString(text).remove(u','));
    for (const char *pattern : dayFormats) {
        const std::unique_ptr<icu::Calendar> read = frame.parse(pattern, cleaned);
        if (!read)
            continue;
        UErrorCode status = U_ZERO_ERROR;
        const double parsed = read->getTime(status);
        if (hasYear(pattern))
            return parsed;
        // On 20 December 2025, "3 January" first becomes 3 January 2025, 351 days back and past
        // the 60-day window, so it moves to 2026. "1 December" is 19 days back and stays in 2025.
        double day = frame.inYear(parsed, 0, false);
        if (day < frame.now() - pastDayWindow)
            day = frame.inYear(day, 1, false);
        return day;
    }
    return std::nullopt;
}

QString ParcelLook::friendlyDay(const QString &text) const
{
    const std::optional<double> day = parseDay(text);
    if (!day)
        return text;
    // parseDay() gives a day only if a frame of this same setting was valid, so valid() isn't
    // asked again.
    const Frame frame(m_setting);
    if (frame.isDay(*day, 0))
        return QStringLiteral("Today");
    if (frame.isDay(*day, 1))
        return QStringLiteral("Tomorrow");
    const std::optional<int32_t> ahead = frame.daysFromToday(*day);
    // Six days ahead is the last day whose weekday name can't be mistaken for today's; from the
    // seventh on, and for past days, the date is shown.
    return frame.show(*day, ahead && *ahead >= 0 && *ahead <= 6 ? "EEEE" : "d MMM");
}

QString ParcelLook::when(const QString &text) const
{
    const Frame frame(m_setting);
    if (!frame.valid())
        return text;
    QString cleaned = text;
    // "Mon 3 Mar, 2.15pm" becomes "Mon 3 Mar 2:15 PM", which the first pattern takes. For "2:15
    // pm" the added space makes two, so the collapsing step has to come last.
    cleaned.remove(u',')
        .replace(u'.', u':')
        .replace(QStringLiteral("am"), QStringLiteral(" AM"))
        .replace(QStringLiteral("pm"), QStringLiteral(" PM"))
        .replace(QStringLiteral("  "), QStringLiteral(" "));
    cleaned = trimBlanks(cleaned);
    for (const char *pattern : eventFormats) {
        const std::unique_ptr<icu::Calendar> read = frame.parse(pattern, cleaned);
        if (!read)
            continue;
        UErrorCode status = U_ZERO_ERROR;
        double moment = read->getTime(status);
        if (!hasYear(pattern)) {
            // The reverse of parseDay(), as steps mostly lie in the past: on 5 January 2026, 28
            // December first lands 357 days ahead, beyond the 30-day window, and so moves to 2025.
            moment = frame.inYear(moment, 0, true);
            if (moment > frame.now() + futureEventWindow)
                moment = frame.inYear(moment, -1, true);
        }
        // The calendar-day checks come first, because the window below measures elapsed time and
        // would give today and yesterday a weekday name as well.
        if (frame.isDay(moment, 0))
            return frame.show(moment, "'Today,' HH:mm");
        if (frame.isDay(moment, -1))
            return frame.show(moment, "'Yesterday,' HH:mm");
        if (std::abs(moment - frame.now()) < weekdayWindow)
            return frame.show(moment, "EEEE HH:mm");
        return frame.show(moment, "d MMM, HH:mm");
    }
    // Returns the text as received, without the replacements made for parsing.
    return text;
}

// These three statuses outrank an expected date, so a parcel out for delivery never shows
// "Delivery by". An expected date that can't be read follows that label in the carrier's own
// words.
QString ParcelLook::deliveryLine(const ParcelDTO &parcel) const
{
    if (parcel.status == QLatin1String("delivered"))
        return QStringLiteral("Delivered");
    if (parcel.status == QLatin1String("ready"))
        return QStringLiteral("Ready to collect");
    if (parcel.status == QLatin1String("out"))
        return QStringLiteral("Out for delivery");
    if (parcel.expected && !parcel.expected->isEmpty())
        return QStringLiteral("Delivery by: ") + friendlyDay(*parcel.expected);
    return parcel.statusTitle;
}

QString ParcelLook::symbol(const QString &status)
{
    static const std::array<std::pair<const char *, const char *>, 6> table{{
        {"ordered", "tag.fill"},
        {"transit", "box.truck.fill"},
        {"out", "box.truck.fill"},
        {"ready", "building.2.fill"},
        {"delivered", "checkmark.seal.fill"},
        {"problem", "exclamationmark.triangle.fill"},
    }};
    for (const auto &[code, name] : table) {
        if (status == QLatin1String(code))
            return QLatin1String(name);
    }
    // Reached for a status that isn't in the table, an empty one included.
    return QStringLiteral("shippingbox.fill");
}

// Matches the name exactly, case included, so any other spelling gives "other".
QString ParcelLook::carrierID(const QString &name)
{
    for (const CarrierGuess::Carrier &row : CarrierGuess::all()) {
        if (row.name == name)
            return row.id;
    }
    return QStringLiteral("other");
}
