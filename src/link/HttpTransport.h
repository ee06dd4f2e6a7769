#pragma once

#include "link/HttpSession.h"
#include "link/LinkTransport.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

// Plain HTTP to a host of the computer. The HTTP session is made by the transport's creator
// (makeSession) and shared by copies of the transport and the relaying transport around it.
class HttpTransport : public LinkTransport
{
public:
    // Largest reply body read; a larger one counts as malformed and is never held whole.
    static constexpr qint64 maxReplyBytes = HttpSession::maxReplyBytes;

    explicit HttpTransport(std::shared_ptr<HttpSession> session);

    // A session of its own: one connection pool, nothing kept on disk, no cookies.
    static std::shared_ptr<HttpSession> makeSession();

    QCoro::Task<LinkWireReply> send(LinkWireRequest request, CancelToken cancel) override;

    // One exchange on the session, for callers that judge its outcome their own way (a test
    // stands in for it to see what the relaying transport asks).
    virtual QCoro::Task<HttpOutcome> exchange(HttpExchange exchange, CancelToken cancel);

private:
    // The address last sent to: a session's calls all go to its working host.
    struct Address
    {
        QString host;
        qint64 port = 0;
        QString path;
        QUrl url;
    };
    const QUrl &addressOf(const LinkWireRequest &request);
    // The headers last sent, as the session sends them: a session's requests all carry the same.
    struct Headers
    {
        QMap<QString, QString> given;
        QList<std::pair<QByteArray, QByteArray>> lines;
        bool writable = false;
    };
    const Headers &headersOf(const LinkWireRequest &request);

    std::shared_ptr<HttpSession> m_session;
    Address m_last;
    Headers m_lastHeaders;
};
