/*
 * Stands in for the away relay between the phone and the test computer. serve() records a request,
 * checks its envelope and takes the next queued fault, which may end the exchange there. Otherwise
 * carry() sends the decoded body on to the computer and, once that reply finishes, wraps its
 * status and base64 body in a JSON object. The responder travels along into that callback, so the
 * phone's request stays open while the computer works.
 */
#include "FakeRelay.h"

#include "PeerCrypto.h"
#include "TestComputer.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrl>

namespace peer {

namespace {

void answer(const HttpResponder &responder, int status, const QJsonObject &object)
{
    responder.reply(status, QJsonDocument(object).toJson(QJsonDocument::Compact),
                    {{"Content-Type", "application/json"}});
}

void refuse(const HttpResponder &responder, int status, const QString &error)
{
    answer(responder, status, {{QStringLiteral("error"), error}});
}

// Decodes padded base64 or gives nothing. "QUI=" decodes to "AB", while "QUI" is turned down
// because its length is not a multiple of 4. Converting back from Latin-1 shows whether any
// character was lost on the way. An empty text decodes to empty bytes, which still counts as a
// value.
std::optional<QByteArray> strictBase64(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    if (latin.size() % 4 != 0 || QString::fromLatin1(latin) != text)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional(*decoded) : std::nullopt;
}

} // namespace

// The mailbox name is random for each relay: 8 bytes become 16 hex digits after "mbx-". Redirects
// are not followed, so a 302 from the computer is wrapped and passed on like any other status.
FakeRelay::FakeRelay(TestComputer &computer, int host, QObject *parent)
    : QObject(parent)
    , m_computer(computer)
    , m_host(host)
    , m_mailbox(QStringLiteral("mbx-") + QString::fromLatin1(randomBytes(8).toHex()))
    , m_server([this](const HttpRequest &request, HttpResponder responder) { serve(request, responder); })
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

bool FakeRelay::start()
{
    return m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
}

// Holds a usable port only after start() has succeeded, because the system picks the port there.
QString FakeRelay::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/relay").arg(m_server.port());
}

void FakeRelay::fault(RelayFault fault, int times)
{
    m_faults.emplace_back(std::move(fault), times);
}

// Faults are used in the order they were queued. One queued with 2 times is returned with its
// count going to 1, then again as the count reaches 0 and it leaves the queue; after that an empty
// queue gives Kind::None.
RelayFault FakeRelay::takeFault()
{
    if (m_faults.empty())
        return {};
    const RelayFault fault = m_faults.front().first;
    if (--m_faults.front().second <= 0)
        m_faults.pop_front();
    return fault;
}

void FakeRelay::serve(const HttpRequest &request, const HttpResponder &responder)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    const std::optional<QJsonObject> envelope = document.isObject() ? std::optional(document.object()) : std::nullopt;
    // Recorded ahead of the checks, so refused envelopes are in the records too.
    m_records.append({request, envelope});

    if (request.path != "/relay" || request.method != "POST")
        return refuse(responder, 404, QStringLiteral("No such relay route."));
    if (!envelope || envelope->value(u"action") != QStringLiteral("send"))
        return refuse(responder, 400, QStringLiteral("That isn't a relay envelope."));
    if (envelope->value(u"mailbox") != m_mailbox)
        return refuse(responder, 404, QStringLiteral("No such mailbox."));
    const QString path = envelope->value(u"path").toString();
    const QJsonValue body = envelope->value(u"body");
    // A string body is required even for "/hello", where it is decoded but not sent on.
    const std::optional<QByteArray> inner = body.isString() ? strictBase64(body.toString()) : std::nullopt;
    if ((path != QLatin1String("/hello") && path != QLatin1String("/rpc")) || !inner
        || !envelope->value(u"timeout").isDouble())
        return refuse(responder, 400, QStringLiteral("That isn't a relay envelope."));

    // Taken only once the checks have passed, so a malformed envelope or a wrong mailbox doesn't
    // use up a queued fault.
    const RelayFault fault = takeFault();
    switch (fault.kind) {
    case RelayFault::Kind::Refuse: {
        QJsonObject object;
        if (fault.error)
            object.insert(QStringLiteral("error"), *fault.error);
        return answer(responder, fault.status, object);
    }
    case RelayFault::Kind::NotJson:
        return responder.reply(200, "<html>relay</html>", {{"Content-Type", "text/html"}});
    case RelayFault::Kind::Silent:
        return;
    // These kinds need the computer's real reply, so the request is carried and the fault is
    // applied to the answer.
    case RelayFault::Kind::None:
    case RelayFault::Kind::NoStatus:
    case RelayFault::Kind::BadBody:
        break;
    }
    carry(*envelope, *inner, fault, responder);
}

void FakeRelay::carry(const QJsonObject &envelope, const QByteArray &body, const RelayFault &fault,
                      const HttpResponder &responder)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_computer.host(m_host));
    url.setPort(m_computer.port());
    url.setPath(envelope.value(u"path").toString());
    QNetworkRequest request(url);
    // The envelope counts in seconds and Qt in milliseconds: 2.5 becomes 2500.
    request.setTransferTimeout(int(envelope.value(u"timeout").toDouble() * 1000));
    const bool probe = url.path() == QLatin1String("/hello");
    if (envelope.contains(u"device"))
        request.setRawHeader("X-KX-Device", envelope.value(u"device").toString().toUtf8());
    if (!probe)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));

    // "/hello" goes out as a GET and "/rpc" as a POST of the raw decoded bytes. The fault and the
    // responder are copied into the callback because it runs after this function has returned;
    // with `this` as context it no longer runs once the relay is destroyed.
    QNetworkReply *reply = probe ? m_network.get(request) : m_network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, fault, responder] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status means no HTTP response arrived, as after a refused connection. An error status
        // such as 401 is valid and is wrapped below, inside an outer 200.
        if (!status.isValid())
            return refuse(responder, 504, QStringLiteral("The Mac didn't answer the relay."));
        const QByteArray answered = reply->readAll();
        QJsonObject wrapped{{QStringLiteral("body"), QString::fromLatin1(answered.toBase64())}};
        switch (fault.kind) {
        case RelayFault::Kind::NoStatus:
            if (fault.error)
                wrapped.insert(QStringLiteral("error"), *fault.error);
            break;
        case RelayFault::Kind::BadBody:
            wrapped.insert(QStringLiteral("status"), status.toInt());
            // Replaces the real body inserted above, since a JSON object holds one value per key.
            wrapped.insert(QStringLiteral("body"), QStringLiteral("not*base64!"));
            break;
        default:
            wrapped.insert(QStringLiteral("status"), status.toInt());
            break;
        }
        answer(responder, 200, wrapped);
    });
}

} // namespace peer
