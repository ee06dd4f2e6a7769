#include "kit/PictureFetch.h"

#include "link/HttpSession.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace kit {

namespace {

std::atomic<qint64> timeLimitMs{std::chrono::milliseconds(PictureFetch::timeLimit).count()};

FetchedPicture endedAs(FetchedPicture::Kind kind, QString problem = {})
{
    FetchedPicture picture;
    picture.kind = kind;
    picture.problem = std::move(problem);
    return picture;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A picture may move on the web, never to a file nor from https to http.
bool mayMoveTo(const QUrl &asked, const QUrl &target)
{
    return platform::isWebLink(target) && target.scheme() == asked.scheme();
}

// The thread the fetches run on, with the one HTTP session that lives there: a curl multi handle
// and its connections, so a picture's bytes arrive without waking the main thread. Made with the
// first fetch, ended as the application ends.
class Fetcher
{
public:
    // Main thread only.
    static Fetcher &get()
    {
        if (!instance) {
            instance = new Fetcher;
            qAddPostRoutine(&Fetcher::end);
        }
        return *instance;
    }

    QObject *context() const { return m_context; }

    // On the fetcher's thread only.
    std::shared_ptr<HttpSession> session()
    {
        if (!m_session)
            m_session = std::make_shared<HttpSession>();
        return m_session;
    }

private:
    Fetcher()
    {
        m_thread.setObjectName(QStringLiteral("Pictures"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }

    ~Fetcher()
    {
        // The session goes on its own thread, closing its connections there.
        QMetaObject::invokeMethod(
            m_context, [this] { m_session.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }

    static void end()
    {
        delete instance;
        instance = nullptr;
    }

    static inline Fetcher *instance = nullptr;
    QThread m_thread;
    QObject *m_context = nullptr;
    std::shared_ptr<HttpSession> m_session;
};

// One fetch between the two threads: its result for the caller, and its token on the fetcher's
// thread, where alone it is touched.
struct Flight
{
    QPromise<FetchedPicture> promise;
    std::optional<CancelToken> cancel;
    bool cancelled = false;
};

QCoro::Task<FetchedPicture> follow(std::shared_ptr<HttpSession> session, PictureFetch fetch, CancelToken cancel,
                                   const bool &timedOut)
{
    const double seconds = double(PictureFetch::currentTimeLimit().count()) / 1000.0;
    QUrl at = fetch.url;
    for (int hop = 0;; ++hop) {
        HttpExchange http;
        http.url = at;
        http.method = "GET";
        http.maxBody = fetch.limit;
        http.timeout = seconds;
        HttpOutcome outcome = co_await session->exchange(std::move(http), cancel);
        switch (outcome.kind) {
        case HttpOutcome::Kind::Cancelled:
            co_return timedOut
                ? endedAs(FetchedPicture::Kind::Failed, QStringLiteral("No picture within the time limit."))
                : endedAs(FetchedPicture::Kind::Cancelled);
        case HttpOutcome::Kind::Malformed:
        case HttpOutcome::Kind::Unreachable:
            co_return endedAs(FetchedPicture::Kind::Failed, outcome.detail);
        case HttpOutcome::Kind::Reply:
            break;
        }
        if (outcome.status >= 200 && outcome.status < 300) {
            FetchedPicture picture = endedAs(FetchedPicture::Kind::Fetched);
            picture.bytes = std::move(outcome.body);
            co_return picture;
        }
        if (!isRedirect(outcome.status) || outcome.location.isEmpty())
            co_return endedAs(FetchedPicture::Kind::Failed,
                              QStringLiteral("The server answered %1.").arg(outcome.status));
        QUrl target = at.resolved(QUrl::fromEncoded(outcome.location));
        target.setFragment({});
        if (!mayMoveTo(fetch.url, target))
            co_return endedAs(FetchedPicture::Kind::Refused, QStringLiteral("The picture moved off the web."));
        if (hop == PictureFetch::maxRedirects)
            co_return endedAs(FetchedPicture::Kind::Failed, QStringLiteral("The picture moved too many times."));
        at = target;
    }
}

// On the fetcher's thread.
QCoro::Task<void> run(std::shared_ptr<Flight> flight, PictureFetch fetch, Fetcher *fetcher)
{
    FetchedPicture picture = endedAs(FetchedPicture::Kind::Cancelled);
    if (!flight->cancelled) {
        const CancelToken cancel;
        flight->cancel = cancel;
        // From asking to the last byte, however many hops and however slowly the bytes come.
        bool timedOut = false;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&timedOut, cancel] {
            timedOut = true;
            cancel.cancel();
        });
        limit.start(PictureFetch::currentTimeLimit());
        picture = co_await follow(fetcher->session(), std::move(fetch), cancel, timedOut);
        flight->cancel.reset();
    }
    flight->promise.addResult(std::move(picture));
    flight->promise.finish();
}

} // namespace

void PictureFetch::setTimeLimit(std::chrono::milliseconds limit)
{
    timeLimitMs = limit.count();
}

std::chrono::milliseconds PictureFetch::currentTimeLimit()
{
    return std::chrono::milliseconds(timeLimitMs.load());
}

QCoro::Task<FetchedPicture> fetchPicture(PictureFetch fetch, CancelToken cancel)
{
    if (!platform::isWebLink(fetch.url))
        co_return endedAs(FetchedPicture::Kind::Refused, QStringLiteral("Only web pictures are fetched."));
    if (cancel.isCancelled())
        co_return endedAs(FetchedPicture::Kind::Cancelled);
    Fetcher *fetcher = &Fetcher::get();
    QObject *context = fetcher->context();
    const auto flight = std::make_shared<Flight>();
    flight->promise.start();
    QFuture<FetchedPicture> done = flight->promise.future();
    QMetaObject::invokeMethod(context, [flight, fetch = std::move(fetch), fetcher]() mutable {
        run(flight, std::move(fetch), fetcher);
    });
    const auto registration = cancel.onCancel([flight, context] {
        QMetaObject::invokeMethod(context, [flight] {
            flight->cancelled = true;
            if (flight->cancel)
                flight->cancel->cancel();
        });
    });
    co_return co_await done;
}

} // namespace kit
