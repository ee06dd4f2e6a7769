#pragma once

#include "cancel/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <utility>

// The outcome of one HTTP exchange before a caller judges it; each transport maps it its own way.
struct HttpOutcome
{
    enum class Kind {
        Reply,       // an HTTP reply came: `status` and `body` hold it (any status)
        Unreachable, // the host could not be reached or went silent past the time-out: `detail` says why
        Malformed,   // an answer came that is not a usable HTTP reply, or its body is over the cap
        Cancelled,   // the caller's token was cancelled
    };
    Kind kind = Kind::Unreachable;
    int status = 0;
    QByteArray body;
    QString detail;
    // The reply's Location, as it came: the session follows no redirect, a caller may.
    QByteArray location;
};

// One HTTP/1.1 exchange as the session sends it.
struct HttpExchange
{
    QUrl url; // http or https
    QByteArray method; // "GET" carries no body; any other method carries `body`, also when empty
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    double timeout = 0; // seconds the exchange may go without a byte moving either way
    // The largest body taken, when less than the session's cap (0: the cap); a larger one is
    // malformed and never held whole.
    qint64 maxBody = 0;
};

// The link's HTTP client on libcurl: one multi handle with its connection cache, driven from the
// Qt event loop. It follows no redirect, keeps no cookie, asks for no content encoding, never sends
// a request twice on its own and caps reply bodies at `maxReplyBytes`. A waiting caller is resumed
// from the event loop, never from inside curl. Used on one thread, the one of its first exchange,
// which turns an event loop (the main thread, or the picture fetcher's); make it with
// std::make_shared.
class HttpSession : public std::enable_shared_from_this<HttpSession>
{
public:
    // Largest reply body read; a larger one counts as malformed and is never held whole.
    static constexpr qint64 maxReplyBytes = 32 * 1024 * 1024;
    // Room a body's buffer keeps past its end, so that the JSON reader, which reads a little past
    // a text, can read an opened reply where it lies.
    static constexpr qint64 bodySlack = 64;

    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    // Runs one exchange. The session stays alive until it has ended, whoever else lets it go.
    QCoro::Task<HttpOutcome> exchange(HttpExchange exchange, CancelToken cancel);

    // Exchanges begun and not yet ended, over every session and thread: a test lets them end
    // before it does.
    static int liveExchanges();
    // The times curl's own timer has woken a session so far, over every session and thread: an
    // exchange on a kept connection has none of curl's time-outs to wait for (a test counts them).
    static quint64 drivesOnCurlsTimer();

private:
    struct Multi;
    // Made at the first exchange, with curl's global set-up: a session made at start (the
    // geocoder's) costs nothing before its first use.
    Multi &multi();
    std::unique_ptr<Multi> m_multi;
};
