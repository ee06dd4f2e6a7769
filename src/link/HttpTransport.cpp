#include "link/HttpTransport.h"

#include "link/LinkFailure.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

#include <QCoroNetworkReply>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Keeps no cookie and offers none, so nothing a reply sets ever travels back.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// How a finished reply's error code sorts, once our own cancellation and the size cap are ruled out.
enum class Sort {
    Answer,      // Qt's name for an HTTP status (or no error at all): the status is the reply
    Malformed,   // an answer came that could not be read as HTTP
    Unreachable, // the host was not reached, went silent or dropped the connection
};

constexpr std::array<std::pair<QNetworkReply::NetworkError, Sort>, 31> errorSorts{{
    {QNetworkReply::NoError, Sort::Answer},
    {QNetworkReply::ContentAccessDenied, Sort::Answer},
    {QNetworkReply::ContentOperationNotPermittedError, Sort::Answer},
    {QNetworkReply::ContentNotFoundError, Sort::Answer},
    {QNetworkReply::AuthenticationRequiredError, Sort::Answer},
    {QNetworkReply::ContentConflictError, Sort::Answer},
    {QNetworkReply::ContentGoneError, Sort::Answer},
    {QNetworkReply::UnknownContentError, Sort::Answer},
    {QNetworkReply::ProtocolInvalidOperationError, Sort::Answer},
    {QNetworkReply::InternalServerError, Sort::Answer},
    {QNetworkReply::OperationNotImplementedError, Sort::Answer},
    {QNetworkReply::ServiceUnavailableError, Sort::Answer},
    {QNetworkReply::UnknownServerError, Sort::Answer},
    {QNetworkReply::ProxyAuthenticationRequiredError, Sort::Answer},
    {QNetworkReply::ProtocolFailure, Sort::Malformed},
    {QNetworkReply::ConnectionRefusedError, Sort::Unreachable},
    {QNetworkReply::RemoteHostClosedError, Sort::Unreachable},
    {QNetworkReply::HostNotFoundError, Sort::Unreachable},
    {QNetworkReply::TimeoutError, Sort::Unreachable},
    // The transfer time-out ends a reply this way too; our own cancellation is known by its token.
    {QNetworkReply::OperationCanceledError, Sort::Unreachable},
    // The connection closed before the answer and the body could not be sent again (see OneShotBody).
    {QNetworkReply::ContentReSendError, Sort::Unreachable},
    {QNetworkReply::SslHandshakeFailedError, Sort::Unreachable},
    {QNetworkReply::TemporaryNetworkFailureError, Sort::Unreachable},
    {QNetworkReply::NetworkSessionFailedError, Sort::Unreachable},
    {QNetworkReply::BackgroundRequestNotAllowedError, Sort::Unreachable},
    {QNetworkReply::TooManyRedirectsError, Sort::Unreachable},
    {QNetworkReply::InsecureRedirectError, Sort::Unreachable},
    {QNetworkReply::ProxyConnectionRefusedError, Sort::Unreachable},
    {QNetworkReply::ProxyConnectionClosedError, Sort::Unreachable},
    {QNetworkReply::ProxyNotFoundError, Sort::Unreachable},
    {QNetworkReply::ProxyTimeoutError, Sort::Unreachable},
}};

Sort sortOf(QNetworkReply::NetworkError error)
{
    for (const auto &[code, sort] : errorSorts)
        if (code == error)
            return sort;
    return Sort::Unreachable; // every other network, proxy or protocol error
}

// A request body that can be read only once. When a connection closes before its answer, Qt
// sends the request again by itself if it can rewind the body; this one refuses, so the reply
// fails and only the session decides whether the same bytes go out again.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 position) override { return !m_read && QIODevice::seek(position); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_read = true;
        const qint64 count = std::max<qint64>(0, std::min(maxSize, m_data.size() - pos()));
        std::memcpy(data, m_data.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_read = false;
};

struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Collects a reply's body as it arrives and aborts the reply once the body would pass the cap,
// so an oversized body is never held whole.
class BodyReader
{
public:
    explicit BodyReader(QNetworkReply *reply) : m_reply(reply)
    {
        m_connections[0] = QObject::connect(reply, &QNetworkReply::metaDataChanged, [this] {
            if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > HttpTransport::maxReplyBytes)
                stop();
        });
        m_connections[1] = QObject::connect(reply, &QNetworkReply::readyRead, [this] { take(); });
    }
    BodyReader(const BodyReader &) = delete;
    BodyReader &operator=(const BodyReader &) = delete;
    ~BodyReader()
    {
        for (const auto &connection : m_connections)
            QObject::disconnect(connection);
    }

    bool overCap() const { return m_overCap; }

    // The whole body once the reply has finished.
    QByteArray finish()
    {
        if (m_reply->isOpen())
            take();
        return m_body;
    }

private:
    void take()
    {
        if (m_overCap)
            return;
        if (m_body.size() + m_reply->bytesAvailable() > HttpTransport::maxReplyBytes) {
            stop();
            return;
        }
        m_body += m_reply->readAll();
    }

    void stop()
    {
        m_overCap = true;
        m_body.clear();
        // May finish the reply at once and resume the waiting exchange: touch nothing afterwards.
        m_reply->abort();
    }

    QNetworkReply *m_reply;
    QByteArray m_body;
    bool m_overCap = false;
    std::array<QMetaObject::Connection, 2> m_connections;
};

int transferTimeoutMs(double seconds)
{
    // Qt reads 0 as "no time-out"; a time-out that small still has to end the exchange.
    const double ms = std::ceil(seconds * 1000.0);
    if (!(ms >= 1.0))
        return 1;
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

HttpOutcome outcomeOf(HttpOutcome::Kind kind, QString detail = {})
{
    HttpOutcome outcome;
    outcome.kind = kind;
    outcome.detail = std::move(detail);
    return outcome;
}

const QString invalidAddress = QStringLiteral("That address isn't valid.");

// http://host:port/path built with the setters; invalid when any part does not fit.
QUrl addressOf(const LinkWireRequest &request)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(request.host, QUrl::StrictMode);
    url.setPath(request.path, QUrl::StrictMode);
    if (request.port < 0 || request.port > 65535 || url.host().isEmpty())
        return {};
    url.setPort(int(request.port));
    return url;
}

} // namespace

HttpTransport::HttpTransport(std::shared_ptr<QNetworkAccessManager> session) : m_session(std::move(session)) {}

std::shared_ptr<QNetworkAccessManager> HttpTransport::makeSession()
{
    auto session = std::make_shared<QNetworkAccessManager>();
    session->setCache(nullptr);
    session->setCookieJar(new NoCookies(session.get()));
    session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    session->setStrictTransportSecurityEnabled(false);
    return session;
}

QCoro::Task<LinkWireReply> HttpTransport::send(LinkWireRequest request, CancelToken cancel)
{
    const QUrl url = addressOf(request);
    if (!url.isValid())
        throw LinkUnreachable(invalidAddress);
    QNetworkRequest http(url);
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        http.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    const HttpOutcome outcome =
        co_await exchange(http, request.method.toUtf8(), request.body, request.timeout, cancel);
    switch (outcome.kind) {
    case HttpOutcome::Kind::Reply:
        co_return LinkWireReply{outcome.status, outcome.body};
    case HttpOutcome::Kind::Malformed:
        throw LinkFailure::garbled();
    case HttpOutcome::Kind::Cancelled:
        throw Cancelled();
    case HttpOutcome::Kind::Unreachable:
        break;
    }
    throw LinkUnreachable(outcome.detail);
}

QCoro::Task<HttpOutcome> HttpTransport::exchange(QNetworkRequest request, QByteArray verb, QByteArray body,
                                                 double timeout, CancelToken cancel)
{
    if (cancel.isCancelled())
        co_return outcomeOf(HttpOutcome::Kind::Cancelled);
    // Held here so the replies' manager outlives this exchange even if the transport goes first.
    const std::shared_ptr<QNetworkAccessManager> session = m_session;

    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(transferTimeoutMs(timeout));
    // Qt would otherwise ask for gzip and hand back an empty body when it cannot undo it; asking
    // for no encoding leaves the bytes as they came, for the caller to judge.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "identity");

    std::unique_ptr<QNetworkReply, LaterDeleter> reply;
    if (verb == "GET") {
        reply.reset(session->get(request));
    } else {
        auto *upload = new OneShotBody(std::move(body));
        reply.reset(session->sendCustomRequest(request, verb, upload));
        upload->setParent(reply.get());
    }
    BodyReader reader(reply.get());
    bool cancelledByToken = false;
    const auto registration = cancel.onCancel([&cancelledByToken, raw = reply.get()] {
        cancelledByToken = true;
        raw->abort(); // may resume this coroutine before it returns
    });

    co_await reply.get();

    if (cancelledByToken)
        co_return outcomeOf(HttpOutcome::Kind::Cancelled);
    if (reader.overCap())
        co_return outcomeOf(HttpOutcome::Kind::Malformed, QStringLiteral("The reply is too large."));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    switch (sortOf(reply->error())) {
    case Sort::Answer:
        if (!status.isValid())
            co_return outcomeOf(HttpOutcome::Kind::Malformed, QStringLiteral("The reply has no status."));
        {
            HttpOutcome outcome = outcomeOf(HttpOutcome::Kind::Reply);
            outcome.status = status.toInt();
            outcome.body = reader.finish();
            co_return outcome;
        }
    case Sort::Malformed:
        co_return outcomeOf(HttpOutcome::Kind::Malformed, reply->errorString());
    case Sort::Unreachable:
        break;
    }
    co_return outcomeOf(HttpOutcome::Kind::Unreachable, reply->errorString());
}
