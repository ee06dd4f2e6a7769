/*
 * Sends a request either straight over the local HTTP transport or, when its host is the relay's
 * pseudo-host, as a JSON envelope posted to the relay. The relayed path looks up the relay record,
 * checks its address, wraps the request, makes one HTTP exchange and unwraps the answer into the
 * reply a direct exchange would have given. Two statuses are in play there: the relay's own HTTP
 * status, and the far end's status inside the relay's JSON. Failures on that path are thrown, so a
 * returned reply carries the inner status.
 */
#include "link/RelayingTransport.h"

#include "link/AwayRelay.h"
#include "link/LinkFailure.h"
#include "platform/UrlOpener.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

const QString noWayOut = QStringLiteral("This iPhone doesn't know the way to the Mac from outside yet.");
const QString relayFailed = QStringLiteral("The relay couldn't reach the Mac.");
const QString deviceHeader = QStringLiteral("X-KX-Device");

// The relay's address, when its text is a web link.
std::optional<QUrl> relayAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!platform::isWebLink(url))
        return std::nullopt;
    return url;
}

// Of the request's headers only the device one crosses, and only when present; method, host and
// port are left out. The body goes as base64 because a JSON string cannot hold raw bytes.
QByteArray envelope(const LinkWireRequest &request, const RelayInfoDTO &relay)
{
    QJsonObject object{
        {QStringLiteral("action"), QStringLiteral("send")},
        {QStringLiteral("mailbox"), relay.mailbox},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("body"), QString::fromLatin1(request.body.toBase64())},
        {QStringLiteral("timeout"), std::max(request.timeout, 4.0)},
    };
    const auto device = request.headers.constFind(deviceHeader);
    if (device != request.headers.constEnd())
        object.insert(QStringLiteral("device"), *device);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Unreadable text becomes an empty object, so unwrap() finds no status in it and ends in
// LinkUnreachable.
QJsonObject replyObject(const QByteArray &body)
{
    try {
        return json::parse(body).toObject(); // not an object: an empty one
    } catch (const JSONReadError &) {
        return {};
    }
}

// The range is checked before narrowing: 4294967496 would otherwise wrap to 200 and pass for a
// success.
std::optional<int> integerStatus(const QJsonValue &value)
{
    const auto status = wire::tryDecode<qint64>(value);
    if (status && *status >= std::numeric_limits<int>::min() && *status <= std::numeric_limits<int>::max())
        return static_cast<int>(*status);
    return std::nullopt;
}

// An inner status such as 403 is still a reply and is returned, not thrown. A reply without a body
// string gets empty bytes.
LinkWireReply unwrap(const HttpOutcome &outcome)
{
    const QJsonObject reply = replyObject(outcome.body);
    if (outcome.status == 200) {
        if (const auto status = integerStatus(reply.value(QStringLiteral("status")))) {
            const QJsonValue body = reply.value(QStringLiteral("body"));
            const auto bytes = body.isString() ? wire::fromBase64(body.toString().toLatin1()) : std::nullopt;
            return LinkWireReply{*status, bytes.value_or(QByteArray())};
        }
    }
    const QJsonValue error = reply.value(QStringLiteral("error"));
    throw LinkUnreachable(error.isString() ? error.toString() : relayFailed);
}

// Taken by value, so the coroutine's frame owns them across each wait.
QCoro::Task<LinkWireReply> sendThroughRelay(std::shared_ptr<HttpTransport> local, Keychain keychain,
                                            LinkWireRequest request, CancelToken cancel)
{
    // The keychain may take its time to answer: a cancel does not wait for it.
    const auto relay = co_await unlessCancelled(AwayRelay::info(keychain), cancel);
    if (!relay)
        throw LinkUnreachable(noWayOut);
    const auto address = relayAddress(relay->url);
    if (!address)
        throw LinkUnreachable(noWayOut);

    HttpExchange http;
    http.url = *address;
    http.method = QByteArrayLiteral("POST");
    http.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    http.body = envelope(request, *relay);
    // Outlasts the time given to the relay, leaving it room to report its own error: a 3 s probe
    // tells the relay 4 s and waits 11 s here.
    http.timeout = request.timeout + 8;
    const HttpOutcome outcome = co_await local->exchange(std::move(http), cancel);
    switch (outcome.kind) {
    case HttpOutcome::Kind::Cancelled:
        throw Cancelled();
    case HttpOutcome::Kind::Unreachable:
    case HttpOutcome::Kind::Malformed:
        throw LinkUnreachable(outcome.detail.isEmpty() ? relayFailed : outcome.detail);
    case HttpOutcome::Kind::Reply:
        break;
    }
    co_return unwrap(outcome);
}

} // namespace

RelayingTransport::RelayingTransport(std::shared_ptr<HttpTransport> local, Keychain keychain)
    : m_local(std::move(local)), m_keychain(std::move(keychain))
{
}

QCoro::Task<LinkWireReply> RelayingTransport::send(LinkWireRequest request, CancelToken cancel)
{
    // Copies, so a transport destroyed mid-exchange does not pull the ground from under it.
    const auto local = m_local;
    if (request.host != AwayRelay::pseudoHost)
        co_return co_await local->send(std::move(request), std::move(cancel));
    co_return co_await sendThroughRelay(local, m_keychain, std::move(request), std::move(cancel));
}
