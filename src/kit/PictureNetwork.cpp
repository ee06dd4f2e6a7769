/*
 * Gives a QML engine network managers that send only GET requests for web links and answer
 * anything else with a reply that fails. A request passes through createRequest, which tells map
 * tiles from other pictures by an attribute set in tileRequest, picks the size cap and the caching
 * to match, and hands the reply to guard. From then on guard's connections decide about redirects
 * and abort a reply that is too big or too slow. The time limit is the one PictureFetch holds, so
 * both ways of loading pictures share it.
 */
#include "kit/PictureNetwork.h"

#include "platform/UrlOpener.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Marks the requests of map tiles.
constexpr auto tileAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
constexpr qint64 tileCacheBytes = 64 * 1024 * 1024;

// Keeps nothing and sends nothing.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Tiles on disk: until they expire as their server says, or for `tileDays` when it says nothing.
class TileCache : public QNetworkDiskCache
{
public:
    explicit TileCache(QObject *parent) : QNetworkDiskCache(parent)
    {
        setCacheDirectory(PictureNetwork::tileFolder());
        setMaximumCacheSize(tileCacheBytes);
    }

    // New entries come through here and refreshed ones through updateMetaData, so both paths need
    // the floor.
    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override
    {
        return QNetworkDiskCache::prepare(withFloor(metaData));
    }

    void updateMetaData(const QNetworkCacheMetaData &metaData) override
    {
        QNetworkDiskCache::updateMetaData(withFloor(metaData));
    }

private:
    static QNetworkCacheMetaData withFloor(QNetworkCacheMetaData metaData)
    {
        // A date the server gave is kept even if already past; only a missing one is replaced,
        // counted from now.
        if (!metaData.expirationDate().isValid())
            metaData.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(PictureNetwork::tileDays));
        return metaData;
    }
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
        // The zero timer lets the caller connect to the reply before the signals fire; with `this`
        // as context, a reply deleted earlier emits nothing.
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
        const bool tile = original.attribute(tileAttribute).toBool();
        QNetworkRequest request(original);
        // Under this policy a redirect waits until redirectAllowed is emitted, which guard does
        // for targets it accepts.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        if (tile) {
            // Made with the first tile, so a manager that loads none has no disk cache.
            if (!cache())
                setCache(new TileCache(this));
        } else {
            // The cache belongs to the whole manager, so once a tile has created it, other
            // pictures must be kept from being saved there.
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
        // The network is read no further ahead than the cap again: past the cap, it gives up.
        reply->setReadBufferSize(2 * (tile ? PictureNetwork::maxTileBytes : PictureNetwork::maxBytes));
        guard(reply, original.url(), tile);
        return reply;
    }

private:
    static void guard(QNetworkReply *reply, const QUrl &asked, bool tile)
    {
        const qint64 cap = tile ? PictureNetwork::maxTileBytes : PictureNetwork::maxBytes;
        connect(reply, &QNetworkReply::redirected, reply, [reply, asked, tile](const QUrl &target) {
            // A tile stays on its server: the same host at the same port (another port is
            // another server).
            const int port = asked.scheme() == QLatin1String("https") ? 443 : 80;
            // The default port fills in a missing one: for https, no port and an explicit 443
            // compare equal, while 8443 differs. `asked` stays the original address through a
            // chain of redirects.
            const bool sameServer = target.host() == asked.host() && target.port(port) == asked.port(port);
            const bool allowed = target.scheme() == asked.scheme() && (!tile || sameServer);
            if (allowed)
                emit reply->redirectAllowed();
            else
                reply->abort();
        });
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
            // A missing length reads as 0 and passes here, leaving the size to the readyRead
            // check.
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap)
                reply->abort();
        });
        // Progress is told at most every so often; what has arrived, whenever it does.
        connect(reply, &QNetworkReply::readyRead, reply, [reply, cap] {
            // This can only trigger because the read buffer holds twice the cap; a buffer of just
            // the cap would never exceed it.
            if (reply->bytesAvailable() > cap)
                reply->abort();
        });
        // Runs from the request's creation and is not restarted by redirects; a later change of
        // the limit leaves this reply's timer alone.
        QTimer::singleShot(kit::PictureFetch::currentTimeLimit(), reply, [reply] {
            if (!reply->isFinished())
                reply->abort();
        });
    }
};

} // namespace

void PictureNetwork::setUp(QQmlEngine &engine)
{
    // The engine does not take ownership of its factory, so a static one outlives the call and
    // serves every engine set up here.
    static PictureNetwork factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

QNetworkRequest PictureNetwork::tileRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(tileAttribute, true);
    return request;
}

QString PictureNetwork::tileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/MapTiles");
}

void PictureNetwork::setTimeLimit(std::chrono::milliseconds limit)
{
    kit::PictureFetch::setTimeLimit(limit);
}

QNetworkAccessManager *PictureNetwork::create(QObject *parent)
{
    return new PictureAccess(parent);
}
