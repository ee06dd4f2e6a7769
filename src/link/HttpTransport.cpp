/*
 * Turns a link request into one plain HTTP exchange on a shared session, and the outcome back into
 * a reply or an exception. Sending first builds the address and header lines, and throws before
 * the session is touched when either is unusable. Both are kept in members from one call to the
 * next, so repeated requests to the same place skip the rebuilding. An HTTP status, even 404 or
 * 500, is returned in the reply and not thrown.
 */
#include "link/HttpTransport.h"

#include "link/LinkFailure.h"

#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

const QString invalidAddress = QStringLiteral("That address isn't valid.");

// http://host:port/path built with the setters; invalid when any part does not fit.
QUrl urlOf(const LinkWireRequest &request)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(request.host, QUrl::StrictMode);
    url.setPath(request.path, QUrl::StrictMode);
    // The range is checked before the cast to int below, so an oversized port can't be narrowed
    // into a valid one. The empty URL returned here is invalid, which makes send() throw.
    if (request.port < 0 || request.port > 65535 || url.host().isEmpty())
        return {};
    url.setPort(int(request.port));
    return url;
}

// A header line must stay one line: a name of token characters, a value without line breaks.
bool writable(const QByteArray &name, const QByteArray &value)
{
    static const QByteArrayView tokenPunctuation = "!#$%&'*+-.^_`|~";
    const auto tokenChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || tokenPunctuation.contains(c);
    };
    const auto lineChar = [](char c) { return c != '\r' && c != '\n' && c != '\0'; };
    // An empty name is refused, but an empty value passes, since all_of is true over nothing. A
    // name such as "X Y" fails on its space.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), tokenChar)
        && std::all_of(value.begin(), value.end(), lineChar);
}

} // namespace

const QUrl &HttpTransport::addressOf(const LinkWireRequest &request)
{
    // An empty stored URL means nothing was built yet or the host or port was refused, so it is
    // built anew.
    if (request.host != m_last.host || request.port != m_last.port || request.path != m_last.path
        || m_last.url.isEmpty())
        m_last = {request.host, request.port, request.path, urlOf(request)};
    return m_last.url;
}

// The reference is to a member that the next call with other headers overwrites. After an
// unwritable header `lines` is incomplete, so check `writable` before using it.
const HttpTransport::Headers &HttpTransport::headersOf(const LinkWireRequest &request)
{
    // Equal at once when the map is the one given last time (the session shares one).
    if (m_lastHeaders.writable && request.headers == m_lastHeaders.given)
        return m_lastHeaders;
    Headers headers{request.headers, {}, true};
    for (auto it = request.headers.cbegin(); it != request.headers.cend() && headers.writable; ++it) {
        headers.lines.append({it.key().toUtf8(), it.value().toUtf8()});
        headers.writable = writable(headers.lines.last().first, headers.lines.last().second);
    }
    m_lastHeaders = std::move(headers);
    return m_lastHeaders;
}

HttpTransport::HttpTransport(std::shared_ptr<HttpSession> session) : m_session(std::move(session)) {}

std::shared_ptr<HttpSession> HttpTransport::makeSession()
{
    return std::make_shared<HttpSession>();
}

QCoro::Task<LinkWireReply> HttpTransport::send(LinkWireRequest request, CancelToken cancel)
{
    HttpExchange http;
    http.url = addressOf(request);
    if (!http.url.isValid())
        throw LinkUnreachable(invalidAddress);
    const Headers &headers = headersOf(request);
    if (!headers.writable)
        throw LinkFailure::garbled(); // nothing is sent
    // Copied, so nothing refers to the cached headers once the coroutine suspends and another send
    // may replace them.
    http.headers = headers.lines;
    http.method = request.method.toUtf8();
    if (http.method != "GET")
        http.body = request.body;
    http.timeout = request.timeout;

    HttpOutcome outcome = co_await exchange(std::move(http), std::move(cancel));
    switch (outcome.kind) {
    case HttpOutcome::Kind::Reply:
        co_return LinkWireReply{outcome.status, std::move(outcome.body)};
    case HttpOutcome::Kind::Malformed:
        throw LinkFailure::garbled();
    case HttpOutcome::Kind::Cancelled:
        throw Cancelled();
    case HttpOutcome::Kind::Unreachable:
        break;
    }
    throw LinkUnreachable(outcome.detail);
}

QCoro::Task<HttpOutcome> HttpTransport::exchange(HttpExchange exchange, CancelToken cancel)
{
    // The session's task holds the session, so the exchange outlives this transport if need be.
    return m_session->exchange(std::move(exchange), std::move(cancel));
}
