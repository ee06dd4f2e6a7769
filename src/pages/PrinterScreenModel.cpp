/*
 * Works out everything the printer page shows from the feed's newest record, and sends its actions
 * through the same feed. No result is stored: each getter reads the record when asked and has an
 * answer for the time before the first one, and a single changed() refreshes them together. The
 * static helpers turn plain numbers and texts into display form and need no record, while act()
 * carries the commands.
 */
#include "pages/PrinterScreenModel.h"

#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "kit/Format.h"
#include "link/Words.h"
#include "platform/Haptics.h"

#include <QQmlEngine>

#include <algorithm>

namespace {

// The value of an ASCII hexadecimal digit, or -1 for any other character (other scripts' digits
// among them).
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

PrinterScreenModel::PrinterScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<PrinterDTO>(QStringLiteral("printer.get"), interval, timeout))
    , m_spools(new KeyedList<SpoolDTO>(*m_feed, &PrinterDTO::spools, this))
{
    // QML's engine may take ownership of a parentless object handed to it and delete it. The
    // shared pointer owns this one, so that is ruled out here.
    QQmlEngine::setObjectOwnership(m_feed.get(), QQmlEngine::CppOwnership);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &PrinterScreenModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &PrinterScreenModel::namesChanged);
}

PrinterScreenModel::~PrinterScreenModel() = default;

QString PrinterScreenModel::title() const
{
    return record() ? record()->name : QStringLiteral("Printer");
}

QString PrinterScreenModel::accent() const
{
    if (!record())
        return QStringLiteral("water");
    // The order ranks the states: offline hides paused, and paused hides busy, so a paused job
    // shows "ember" and not "good".
    if (!record()->online)
        return QStringLiteral("secondary");
    if (record()->paused)
        return QStringLiteral("ember");
    return record()->busy ? QStringLiteral("good") : QStringLiteral("water");
}

double PrinterScreenModel::ringProgress() const
{
    if (!record())
        return 0;
    // While busy, 37 percent gives 0.37. Otherwise the ring is either full, for exactly
    // "Finished", or empty.
    if (record()->busy)
        return double(record()->percent) / 100;
    return record()->state == QLatin1String("Finished") ? 1 : 0;
}

QString PrinterScreenModel::ringText() const
{
    if (!record())
        return {};
    return record()->busy ? QString::number(record()->percent) + QStringLiteral("%") : record()->state;
}

QString PrinterScreenModel::timeLeft() const
{
    // timed() has to be asked first: it makes sure of the record, a running job and the minutes
    // that are dereferenced here.
    return timed() ? duration(*record()->remainingMinutes) + QStringLiteral(" left") : QString();
}

QString PrinterScreenModel::heroTitle() const
{
    if (!record())
        return {};
    // A job's name wins over the connection, so an offline printer that still reports a job shows
    // that name.
    if (record()->job)
        return *record()->job;
    return record()->online ? QStringLiteral("Nothing printing") : QStringLiteral("Printer offline");
}

QString PrinterScreenModel::statusText() const
{
    if (!record())
        return {};
    return record()->online ? record()->state : QStringLiteral("Offline");
}

QString PrinterScreenModel::stageText() const
{
    return isBusy() && record()->stage ? QStringLiteral("· ") + *record()->stage : QString();
}

QString PrinterScreenModel::layerText() const
{
    // A total of 0 or less counts as unknown and hides the text, avoiding a line such as "Layer 0
    // of 0".
    if (!isBusy() || record()->totalLayers <= 0)
        return {};
    return QStringLiteral("· Layer %1 of %2").arg(record()->layer).arg(record()->totalLayers);
}

QString PrinterScreenModel::doneAtText() const
{
    if (!timed())
        return {};
    // The clock is read at each call but changed() is what prompts a new read, so the time shown
    // moves along with the records.
    return doneAt(*record()->remainingMinutes, wallNow(), QLocale()).value_or(QString());
}

QString PrinterScreenModel::nozzleText() const
{
    return record() ? reading(record()->nozzle) : QString();
}

QString PrinterScreenModel::nozzleTargetText() const
{
    return record() ? target(record()->nozzleTarget) : QString();
}

QString PrinterScreenModel::bedText() const
{
    return record() ? reading(record()->bed) : QString();
}

QString PrinterScreenModel::bedTargetText() const
{
    return record() ? target(record()->bedTarget) : QString();
}

QString PrinterScreenModel::chamberText() const
{
    return record() ? reading(record()->chamber) : QString();
}

QString PrinterScreenModel::pauseAction() const
{
    if (!isBusy())
        return {};
    return record()->paused ? QStringLiteral("resume") : QStringLiteral("pause");
}

bool PrinterScreenModel::showsNext() const
{
    // Offered only when idle, with at least one job waiting and a plate that needs no clearing.
    return record() && !record()->busy && record()->waiting >= 1 && !record()->plateNeedsClearing;
}

QString PrinterScreenModel::nextText() const
{
    return record() ? QStringLiteral("Print next (%1)").arg(record()->waiting) : QString();
}

QString PrinterScreenModel::lightAction() const
{
    // The light has three cases: absent gives no action, on offers "lightOff" and off offers
    // "lightOn".
    if (!record() || !record()->light)
        return {};
    return *record()->light ? QStringLiteral("lightOff") : QStringLiteral("lightOn");
}

QString PrinterScreenModel::noPrinterMessage()
{
    return QStringLiteral("Set up your printer on the ") + Words::computer()
        + QStringLiteral(", on the Printer screen.");
}

QString PrinterScreenModel::stopNote()
{
    return QStringLiteral("To stop a print, use the ") + Words::computer() + QStringLiteral(".");
}

QColor PrinterScreenModel::color(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Both loops stop where the ends meet, so a text made only of "#" leaves nothing and falls to
    // gray.
    while (from < to && text.at(from) == u'#')
        ++from;
    while (to > from && text.at(to - 1) == u'#')
        --to;
    // Read digit by digit: toUInt() would also take a sign, "0x" and spaces.
    const QStringView six = QStringView(text).mid(from, std::min<qsizetype>(6, to - from));
    // Longer texts are cut to six before this test, so "#FF8800FF" is read as FF8800, while "#F80"
    // is too short and turns gray.
    if (six.size() != 6)
        return QColor(gray);
    QRgb value = 0;
    for (const QChar c : six) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return QColor(gray);
        // Each digit shifts the earlier ones up by four bits: "1A" goes from 1 to 1 * 16 + 10 =
        // 26. Six digits fill 24 bits, so nothing overflows.
        value = value * 16 + QRgb(digit);
    }
    // QColor ignores the alpha bits of a plain QRgb, so the colour is opaque although they are 0.
    return QColor(value);
}

QString PrinterScreenModel::duration(qint64 minutes)
{
    // 59 stays "59 min", 60 becomes "1 h 0 min" and 125 becomes "2 h 5 min". Negative numbers also
    // take the first form.
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

std::optional<QString> PrinterScreenModel::doneAt(qint64 minutes, const QDateTime &now, const QLocale &locale)
{
    // A moment past the year 9999 tells nobody anything, and keeps the sums far from overflow.
    static const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toMSecsSinceEpoch();
    qint64 span = 0;
    qint64 at = 0;
    // The builtins return true on overflow, and the tests run left to right, so the limits are
    // compared only with a finished sum. 90 minutes add 5,400,000 ms.
    if (__builtin_mul_overflow(minutes, qint64(60'000), &span)
        || __builtin_add_overflow(now.toMSecsSinceEpoch(), span, &at) || at > last || at < -last)
        return std::nullopt;
    // Only the time of day is shown, so a job ending tomorrow reads like one ending today. Adding
    // to `now` itself keeps its time zone.
    return QStringLiteral("Done at ") + DateText::shortTime(now.addMSecs(span).time(), locale);
}

QString PrinterScreenModel::reading(const std::optional<double> &degrees)
{
    // Rounding serves here only as a test of whether the number fits; Number::degrees() makes the
    // text.
    if (!degrees || !Number::rounded(*degrees))
        return QStringLiteral("–");
    return Number::degrees(*degrees);
}

QString PrinterScreenModel::target(const std::optional<double> &degrees)
{
    if (!degrees)
        return QStringLiteral(" ");
    // Written as a negated comparison so that a value that is not a number also reads "off".
    if (!(*degrees > 0))
        return QStringLiteral("off");
    return QStringLiteral("to ") + reading(degrees);
}

QString PrinterScreenModel::remainText(const QVariant &remain)
{
    // An absent value would convert to 0 and show as "0%", so it is refused before the number is
    // read. A real 0 does show "0%".
    if (!remain.isValid() || remain.isNull() || remain.toLongLong() < 0)
        return {};
    return QString::number(remain.toLongLong()) + QStringLiteral("%");
}

// The word is passed on as given, without checking it against the record, so the results of
// pauseAction() and lightAction() can be used directly. Callers must not pass the empty text that
// means no button.
void PrinterScreenModel::act(const QString &action)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    // Not awaited: the request goes out whatever becomes of the page; the feed drops the reply
    // once it is gone.
    m_feed->send(QStringLiteral("printer.do"), params, actionTimeout);
}
