#pragma once

#include "link/LinkTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

// The outcome of one HTTP exchange before a caller judges it; each transport maps it its own way.
struct HttpOutcome
{
    enum class Kind {
        Reply,       // an HTTP reply came: `status` and `body` hold it (any status)
        Unreachable, // the host could not be reached or did not answer in time: `detail` says why
        Malformed,   // an answer came that is not a usable HTTP reply, or its body is over the cap
        Cancelled,   // the caller's token was cancelled
    };
    Kind kind = Kind::Unreachable;
    int status = 0;
    QByteArray body;
    QString detail;
};

// Plain HTTP to a host of the computer. The HTTP session is made by the transport's creator
// (makeSession) and shared by copies of the transport and the relaying transport around it.
class HttpTransport : public LinkTransport
{
public:
    // Largest reply body read; a larger one counts as malformed and is never held whole.
    static constexpr qint64 maxReplyBytes = 32 * 1024 * 1024;

    explicit HttpTransport(std::shared_ptr<QNetworkAccessManager> session);

    // An ephemeral session: no cache, no cookies kept or sent, redirects not followed.
    static std::shared_ptr<QNetworkAccessManager> makeSession();

    QCoro::Task<LinkWireReply> send(LinkWireRequest request, CancelToken cancel) override;

    // One exchange on the session with a per-request time-out in seconds. `body` is sent unless
    // `verb` is "GET".
    QCoro::Task<HttpOutcome> exchange(QNetworkRequest request, QByteArray verb, QByteArray body,
                                      double timeout, CancelToken cancel);

private:
    std::shared_ptr<QNetworkAccessManager> m_session;
};
