#include "kit/PictureNetwork.h"

#include "platform/UrlOpener.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTimer>

namespace {

// Keeps nothing and sends nothing.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// The answer to a request that is never sent: it fails as soon as the event loop runs.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setOpenMode(QIODevice::ReadOnly);
        setError(ProtocolUnknownError, QStringLiteral("Only web pictures are fetched."));
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(error());
            setFinished(true);
            emit finished();
        });
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class PictureAccess : public QNetworkAccessManager
{
public:
    explicit PictureAccess(QObject *parent) : QNetworkAccessManager(parent) { setCookieJar(new NoCookies(this)); }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &original, QIODevice *data) override
    {
        if (operation != GetOperation || !platform::isWebLink(original.url()))
            return new RefusedReply(operation, original, this);
        const QString scheme = original.url().scheme();
        QNetworkRequest request(original);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
        guard(reply, scheme);
        return reply;
    }

private:
    static void guard(QNetworkReply *reply, const QString &scheme)
    {
        connect(reply, &QNetworkReply::redirected, reply, [reply, scheme](const QUrl &target) {
            if (target.scheme() == scheme)
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > PictureNetwork::maxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > PictureNetwork::maxBytes)
                reply->abort();
        });
    }
};

} // namespace

void PictureNetwork::setUp(QQmlEngine &engine)
{
    static PictureNetwork factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

QNetworkAccessManager *PictureNetwork::create(QObject *parent)
{
    return new PictureAccess(parent);
}
