/*
 * Turns a place text into a coordinate by asking a geocoder over HTTP. Callers queue in find(),
 * which lets one at a time into ask(); that waits out the spacing, sends the request and hands the
 * body of a 200 reply to firstResult(). A failed request and a place not found both come back as
 * an empty optional. Destruction cancels m_life, and the coroutines hold a QPointer because they
 * can resume after the object is gone.
 */
#include "parcels/GeocoderSearch.h"

#include "link/HttpSession.h"
#include "json/JSONValue.h"
#include "platform/Defaults.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSettings>
#include <QUrlQuery>

#include <cmath>

namespace {

constexpr double spacing = 1; // seconds from one request's start to the next

QUrl geocoderAddress()
{
    // Read anew for each request; strict parsing turns a malformed setting into an invalid URL,
    // which falls back to the default address.
    const QUrl set(platform::standardDefaults()->value(QLatin1String(GeocoderSearch::settingKey)).toString(),
                   QUrl::StrictMode);
    return set.isValid() && !set.isEmpty() ? set : QUrl(QLatin1String(GeocoderSearch::defaultAddress));
}

// A degree value of a result: Nominatim writes them as texts, others as numbers.
std::optional<double> degreesOf(const JSONValue::Object &result, const char *key)
{
    const auto found = result.find(QLatin1String(key));
    if (found == result.end())
        return std::nullopt;
    // Stays NAN for kinds other than number and text, so the finite check at the end refuses them
    // too.
    double value = NAN;
    if (found->second.kind() == JSONValue::Kind::Number) {
        value = found->second.toNumber();
    } else if (found->second.kind() == JSONValue::Kind::String) {
        bool ok = false;
        value = found->second.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Cancels `work` once `after` has passed, unless `watch` is cancelled first.
QCoro::Task<void> cancelAfter(Sleeper sleeper, std::chrono::milliseconds after, CancelToken watch, CancelToken work)
{
    const bool ranOut = co_await pauseWith(std::move(sleeper), after, std::move(watch));
    if (ranOut)
        work.cancel();
}

} // namespace

QByteArray GeocoderSearch::userAgent()
{
    return QByteArrayLiteral("KestrelPhone/" KX_VERSION " (deliveries map)");
}

GeocoderSearch::GeocoderSearch(QObject *parent) : QObject(parent), m_session(std::make_shared<HttpSession>()) {}

GeocoderSearch::~GeocoderSearch()
{
    m_life.cancel();
}

QUrl GeocoderSearch::requestUrl(const QUrl &address, const QString &text)
{
    // Starts from the address's own query, so parameters already set there are kept.
    QUrl url = address;
    QUrlQuery query(url);
    // Encoded whole, so a "&", "+" or "%" of the text reaches the geocoder as written.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("layer"), QStringLiteral("address"));
    url.setQuery(query);
    return url;
}

std::optional<Coordinate> GeocoderSearch::firstResult(const QByteArray &reply)
{
    if (reply.size() > replyCap)
        return std::nullopt;
    JSONValue results;
    try {
        results = JSONValue::read(reply);
    } catch (const JSONReadError &) {
        return std::nullopt;
    }
    // The emptiness test must come before front(), which needs at least one element.
    if (results.kind() != JSONValue::Kind::Array || results.toArray().empty()
        || results.toArray().front().kind() != JSONValue::Kind::Object)
        return std::nullopt;
    const JSONValue::Object &first = results.toArray().front().toObject();
    const std::optional<double> latitude = degreesOf(first, "lat");
    const std::optional<double> longitude = degreesOf(first, "lon");
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

QCoro::Task<std::optional<Coordinate>> GeocoderSearch::find(QString text)
{
    QPointer<GeocoderSearch> self(this);
    // turnEnded wakes all waiters, and the first to resume takes the turn, so the others must test
    // m_asking again.
    while (m_asking) {
        co_await qCoro(this, &GeocoderSearch::turnEnded);
        if (!self)
            co_return std::nullopt;
    }
    m_asking = true;
    const std::optional<Coordinate> found = co_await ask(std::move(text));
    if (!self)
        co_return found;
    // Cleared before the signal, so that a woken waiter finds the turn free.
    m_asking = false;
    emit turnEnded();
    co_return found;
}

QCoro::Task<std::optional<Coordinate>> GeocoderSearch::ask(QString text)
{
    QPointer<GeocoderSearch> self(this);
    const CancelToken life = m_life;
    // With the last start at 10.0 and the clock at 10.25, 0.75 s remain, which is a pause of 750
    // ms; rounding up keeps the request from going early.
    const double wait = m_lastStart + spacing - m_clock();
    if (wait > 0)
        co_await pauseWith(m_sleeper, std::chrono::milliseconds(qint64(std::ceil(wait * 1000))), life);
    // The pause also ends when the object is destroyed, so both checks come before any member is
    // touched.
    if (!self || life.isCancelled())
        co_return std::nullopt;
    m_lastStart = m_clock();
    HttpExchange exchange;
    exchange.url = requestUrl(geocoderAddress(), text);
    exchange.method = "GET";
    exchange.headers = {{"User-Agent", userAgent()}, {"Accept", "application/json"}};
    exchange.timeout = timeout;
    // One deadline for the whole request: a server that trickles its answer would hold it, and
    // every lookup behind it, for as long as it likes.
    const CancelToken request = life.child();
    const CancelToken deadline = life.child();
    // Not awaited: the timer runs beside the exchange and cancels its token if the 20,000 ms pass
    // first.
    cancelAfter(m_sleeper, std::chrono::milliseconds(qint64(timeout * 1000)), deadline, request);
    const HttpOutcome outcome = co_await m_session->exchange(std::move(exchange), request);
    // Stops the timer once the exchange has ended. From here on no member is used, since the
    // object may be gone.
    deadline.cancel();
    if (outcome.kind != HttpOutcome::Kind::Reply || outcome.status != 200)
        co_return std::nullopt;
    co_return firstResult(outcome.body);
}
