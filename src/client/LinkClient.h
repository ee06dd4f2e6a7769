#pragma once

#include "cancel/CancelToken.h"
#include "client/PairingGuard.h"
#include "client/RecordVariant.h"
#include "client/RouteKeeper.h"
#include "link/Keychain.h"
#include "link/LinkEndpoint.h"
#include "link/LinkFailure.h"
#include "link/LinkSession.h"
#include "link/RelayingTransport.h"
#include "link/SharedPairing.h"
#include "link/Words.h"
#include "platform/LargeBuffers.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"
#include "wire/Names.h"
#include "wire/PairingRecords.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QThreadPool>

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

// The program's one connection to the paired computer: it restores the pairing at start, makes
// typed calls of the link protocol, follows reachability and the host that last answered, learns
// the names a result reports (wire::ReportsNames), and pairs and unpairs; its RouteKeeper keeps
// the route current. Main thread only; published properties change only
// when their value does. main() chooses its secret store and puts it in place for the run.
class LinkClient : public QObject, public platform::Shared<LinkClient>
{
    Q_OBJECT
    Q_PROPERTY(bool restoring READ isRestoring NOTIFY restoringChanged)
    Q_PROPERTY(bool paired READ isPaired NOTIFY endpointChanged)
    // The paired computer's fields by name (macName, hosts, port, device); undefined when unpaired.
    Q_PROPERTY(QVariant endpoint READ endpointVariant NOTIFY endpointChanged)
    Q_PROPERTY(QString macName READ macName NOTIFY namesChanged)
    Q_PROPERTY(Reach reach READ reach NOTIFY reachChanged)
    Q_PROPERTY(QString workingHost READ workingHostText NOTIFY workingHostChanged)

public:
    enum class Reach { Unknown, Connected, Unreachable, Refused };
    Q_ENUM(Reach)

    // When a client begins reading back the stored pairing: as it is made, or once asked
    // (startRestoring()). The program asks once its first frame is out: the keychain's first read
    // loads the Secret Service's libraries, which would otherwise hold that frame.
    enum class Restoring { AtOnce, WhenAsked };

    explicit LinkClient(std::shared_ptr<platform::SecretStore> secrets, QObject *parent = nullptr);
    LinkClient(std::shared_ptr<platform::SecretStore> secrets, Restoring restoring, QObject *parent = nullptr);
    // Cancels every call still under way (the program's client lives as long as the program).
    ~LinkClient() override;

    // True until the stored pairing has been read back at start (the keychain answers later).
    bool isRestoring() const { return m_restoring; }
    // Begins reading back the stored pairing, unless that has begun. A pairing or an unpairing
    // begins it first, so that what it ends is known.
    void startRestoring();
    bool isPaired() const { return m_endpoint.has_value(); }
    const std::optional<LinkEndpoint> &endpoint() const { return m_endpoint; }
    QVariant endpointVariant() const { return wire::toVariant(m_endpoint); }
    Reach reach() const { return m_reach; }
    const std::optional<QString> &workingHost() const { return m_workingHost; }
    QString workingHostText() const { return m_workingHost.value_or(QString()); }
    // The computer's name from the pairing; "your Mac" or "your PC" while not paired.
    QString macName() const;

    // Calls `method` and reads its result as T (a record, an optional record or JSONValue).
    // Throws LinkFailure (refused at once when not paired; garbled when the result does not
    // read as T) or Cancelled. A record that reports names teaches them.
    template<class T>
    QCoro::Task<T> call(QString method, JSONObject params, double timeout, CancelToken cancel = {});
    // The head of a long reply, to show before the whole is read: `shown` is given, on the main
    // thread, the result read with each of its lists cut to its first `rows` elements
    // (wire::ListHead), once the reply has come, opened and answered as a success, and before the
    // call gives the whole result, which alone has the verdict. A reply shorter than
    // headFirstFrom comes whole at once, with no head.
    template<class T>
    struct HeadFirst
    {
        qsizetype rows = 0;
        std::function<void(T)> shown;
    };
    static constexpr qsizetype headFirstFrom = 512 * 1024;
    // call() with the head of a long result shown first.
    template<class T>
    QCoro::Task<T> callHeadFirst(QString method, JSONObject params, double timeout, CancelToken cancel,
                                 HeadFirst<T> head);

    // A polled record: the record read, with the digest of the reply's text (digestOf) when it was
    // long; or none, `same`, when that digest was the one the poll was given: the text is the one
    // the caller read last, so reading it again would only make the record it holds. A long record
    // is then never held twice at once, nor its reply read twice over, while the screen polls.
    template<class T>
    struct Polled
    {
        std::optional<T> record;
        QByteArray digest; // empty for a short reply
        bool same = false;
        // Whether what a `same` record reports is to be learnt (learnNamesOf) from the record the
        // caller holds: the pairing the poll began under is still in force.
        bool teaches = false;
    };
    // Calls `method` as call() does, unless the reply's text has the digest `known` (not empty).
    // The reply is read beside `like` when given (the record the caller holds): what reads the
    // same is shared with it, so a long record that changes in a few places is not held twice.
    template<class T>
    QCoro::Task<Polled<T>> poll(QString method, JSONObject params, double timeout, CancelToken cancel, QByteArray known,
                                std::optional<T> like = std::nullopt);
    // A digest of a reply's text with the request's id left out, so that two replies to polls of
    // one method have the same digest exactly when their texts say the same. Any thread.
    static QByteArray digestOf(QByteArrayView text, const QString &id);
    // Learns the names `record` reports, as a poll's reply that reads as it teaches them.
    template<class T>
    void learnNamesOf(const T &record)
    {
        if constexpr (wire::ReportsNames<T>)
            learnNames(record.names());
    }

    // A call made ready ahead of its sending: prepare() starts writing and sealing its request on
    // the thread pool at once, so a big request (a piece of a file) is sealed while the call before
    // it is still on its way. It belongs to the pairing in force when it was prepared.
    class PreparedCall
    {
    public:
        // Told on the main thread, with the reply's length in bytes, as soon as the reply has come
        // and before it is opened and read: a download may ask for its next piece meanwhile.
        std::function<void(qsizetype bytes)> arrived;

    private:
        friend class LinkClient;
        std::shared_ptr<LinkSession> m_session; // none when not paired
        std::optional<PairingGuard> m_pairing;
        LinkSession::ReadyCall m_ready;
        qsizetype m_readHereBelow = 0;
    };
    // A reply shorter than `readHereBelow` bytes, sealed or not, is opened and read on the main
    // thread; the bound is at most readHereAtMost, and never below readElsewhereFrom. For a call
    // whose reply holds up all that follows (a piece of a file: the next one is asked for only
    // once this one is read), where a reply a little past readElsewhereFrom costs the main thread
    // less than its hand-over to the pool and back.
    PreparedCall prepare(QString method, JSONObject params, qsizetype readHereBelow = 0);
    static constexpr qsizetype readHereAtMost = 256 * 1024;
    // prepare() in two halves: sealing() takes the session and the pairing in force, with the
    // session's sealer (none when not paired), which writes and seals the request on any thread;
    // ready() then makes what it sealed a call to send(), on the main thread.
    class Sealing
    {
    public:
        std::optional<LinkSession::Sealer> sealer;

    private:
        friend class LinkClient;
        std::shared_ptr<LinkSession> m_session;
        std::optional<PairingGuard> m_pairing;
    };
    Sealing sealing();
    static PreparedCall ready(Sealing sealing, QString method, JSONObject params,
                              std::optional<LinkSession::SealedCall> sealed, qsizetype readHereBelow = 0);
    // Sends a prepared call as call() sends one, sealed afresh as LinkSession::sendReady says.
    template<class T>
    QCoro::Task<T> send(PreparedCall call, double timeout, CancelToken cancel = {});
    static constexpr qint64 freshForMs = LinkSession::freshForMs;
    // Runs an action and returns its one-line outcome; "Done." when the computer had already
    // carried it out.
    QCoro::Task<QString> run(QString method, JSONObject params, double timeout, CancelToken cancel = {});

    // Replies of this many bytes or more, and every reply the session left sealed, are opened and
    // read on the thread pool. The hand-over there and back costs about what reading 3 KiB of a
    // reply does (./benchmark decode), a twentieth of reading one this long, which would hold the
    // screen a third of a millisecond here.
    static constexpr qsizetype readElsewhereFrom = 64 * 1024;
    // After a poll's reading of a reply this long, the heap's free pages go back to the kernel
    // (platform::giveBackFreeMemory, 2-4 ms on the pool at 100,000 rows). The program keeps freed
    // blocks of up to 32 MiB in the heap (platform::keepLargeBuffers), and each reading runs on
    // whichever pool thread is free, allocating from that thread's arena: a screen polling a long
    // list would keep one more text, its parser's buffers and the record before it with each poll
    // (6-7 MB at 100,000 tasks). A call's reply, such as a piece of a file, is not followed by a
    // trim: the next piece reuses its buffers, as keepLargeBuffers means.
    static constexpr qsizetype givenBackFrom = 1024 * 1024;
    // Longest text taken for a pairing code (8 KiB); a longer one is refused undecoded.
    static constexpr qsizetype maxCodeLength = 8 * 1024;

    // Pairs from a pairing code once the computer has confirmed it. Throws LinkFailure.
    QCoro::Task<void> pair(QString code);
    void unpair();
    // Refreshes the computer's addresses and relay in the background.
    void refreshRoute();
    // Adds an address the user typed, once the computer has answered a sealed request there.
    QCoro::Task<bool> addHost(QString text);

signals:
    void restoringChanged();
    void endpointChanged();
    void reachChanged();
    void workingHostChanged();
    // The computer's name or the stored computer or assistant word changed.
    void namesChanged();

private:
    friend class PairingGuard;
    friend class RouteKeeper;

    QCoro::Task<void> restore();
    void endRestoring();
    // The pairing that an unpairing or a new pairing ends: the one in force, else the one still
    // being read back (which is then no longer read back).
    std::optional<LinkEndpoint> takeEndingPairing();
    // What a pairing kept in the keychain goes. Each removal is asked for at once, so it is done
    // before anything a later pairing stores under the same name.
    void forgetOldPairing(const LinkEndpoint &old);
    void clearStoredPairing(const std::optional<LinkEndpoint> &old);
    // A session for `endpoint` with the relay host added when a relay record exists.
    QCoro::Task<std::shared_ptr<LinkSession>> sessionFor(LinkEndpoint endpoint, QByteArray key,
                                                         std::optional<QString> preferred);
    QCoro::Task<std::optional<QByteArray>> storedKey() const;
    // call() and poll(): `method` called on the session in force, its reply settled.
    template<class T>
    QCoro::Task<Polled<T>> exchange(QString method, JSONObject params, double timeout, CancelToken cancel,
                                    std::optional<QByteArray> known, std::optional<T> like, HeadFirst<T> head = {});
    // What a call's result teaches, and the result read as T. `known` is a poll's: none for a call.
    // `arrived` is told the reply's length before it is read (PreparedCall::arrived).
    template<class T>
    static QCoro::Task<Polled<T>> settle(PairingGuard pairing, std::shared_ptr<LinkSession> session,
                                         QCoro::Task<OpenedReply> sent, std::optional<QByteArray> known = std::nullopt,
                                         std::optional<T> like = std::nullopt, qsizetype readHereBelow = 0,
                                         std::function<void(qsizetype)> arrived = {}, HeadFirst<T> head = {});
    // A reply read as T; a long one on the thread pool, so that reading it never holds the screen.
    // For a poll (a `known` digest, empty for its first) the long reply's digest is taken there and
    // the reply not read when it is `known`; a call's reply (a piece of a file) is not hashed at
    // all. Beside `like` when given. A reply shorter than `readHereBelow` is opened and read here
    // (PreparedCall). Throws LinkFailure as OpenedReply::read does.
    template<class T>
    static QCoro::Task<Polled<T>> read(OpenedReply reply, std::optional<QByteArray> known, std::optional<T> like,
                                       qsizetype readHereBelow, HeadFirst<T> head = {});

    void setEndpoint(std::optional<LinkEndpoint> endpoint);
    void storeEndpoint(const LinkEndpoint &endpoint);
    void setReach(Reach reach, bool always = false);
    void remember(std::optional<QString> host);
    void noteFailure(const LinkFailure &failure);
    void learnNames(const wire::Names &names);

    std::shared_ptr<platform::SecretStore> m_secrets;
    Keychain m_keychain;
    SharedPairing m_sharedPairing;
    std::shared_ptr<RelayingTransport> m_transport;
    std::optional<LinkEndpoint> m_endpoint;
    std::shared_ptr<LinkSession> m_session;
    std::optional<QString> m_workingHost;
    Reach m_reach = Reach::Unknown;
    bool m_restoring = true;
    bool m_restoreBegun = false;
    // The pairing a former run stored, while it is read back.
    std::optional<LinkEndpoint> m_readingBack;
    // Raised by every pairing and unpairing: work begun under one pairing never writes into
    // another (PairingGuard).
    quint64 m_generation = 0;
    // Raised by every unpairing: a pairing under way when the user unpaired does not come into force.
    quint64 m_unpairings = 0;
    RouteKeeper m_routes{*this};
    CancelToken m_life;
};

template<class T>
QCoro::Task<T> LinkClient::call(QString method, JSONObject params, double timeout, CancelToken cancel)
{
    Polled<T> polled = co_await exchange<T>(std::move(method), std::move(params), timeout, std::move(cancel),
                                            std::nullopt, std::nullopt);
    co_return std::move(*polled.record);
}

template<class T>
QCoro::Task<T> LinkClient::callHeadFirst(QString method, JSONObject params, double timeout, CancelToken cancel,
                                         HeadFirst<T> head)
{
    Polled<T> polled = co_await exchange<T>(std::move(method), std::move(params), timeout, std::move(cancel),
                                            std::nullopt, std::nullopt, std::move(head));
    co_return std::move(*polled.record);
}

template<class T>
QCoro::Task<LinkClient::Polled<T>> LinkClient::poll(QString method, JSONObject params, double timeout,
                                                    CancelToken cancel, QByteArray known, std::optional<T> like)
{
    co_return co_await exchange<T>(std::move(method), std::move(params), timeout, std::move(cancel),
                                   std::optional<QByteArray>(std::move(known)), std::move(like));
}

template<class T>
QCoro::Task<LinkClient::Polled<T>> LinkClient::exchange(QString method, JSONObject params, double timeout,
                                                        CancelToken cancel, std::optional<QByteArray> known,
                                                        std::optional<T> like, HeadFirst<T> head)
{
    // A call completes on the session it started with, whatever replaces it meanwhile.
    const std::shared_ptr<LinkSession> session = m_session;
    if (!session)
        throw LinkFailure::refused();
    // What a call learns is kept only while the pairing it began under is still the one in force.
    const PairingGuard pairing(*this);
    // Cancelled by the caller, and with the client.
    const CancelToken bound = cancel.child();
    const auto lifeLink = m_life.onCancel([bound] { bound.cancel(); });
    auto sent = session->callReply(method, params, timeout, QDateTime::currentDateTimeUtc(), bound);
    // (Named apart: GCC 12 mishandles an initializer list inside a co_await expression.)
    std::function<void(qsizetype)> arrived;
    co_return co_await settle<T>(pairing, session, std::move(sent), std::move(known), std::move(like), 0,
                                 std::move(arrived), std::move(head));
}

template<class T>
QCoro::Task<T> LinkClient::send(PreparedCall call, double timeout, CancelToken cancel)
{
    if (!call.m_session)
        throw LinkFailure::refused();
    const CancelToken bound = cancel.child();
    const auto lifeLink = m_life.onCancel([bound] { bound.cancel(); });
    auto sent = call.m_session->sendReadyReply(std::move(call.m_ready), timeout, bound);
    Polled<T> polled = co_await settle<T>(*call.m_pairing, call.m_session, std::move(sent), std::nullopt, std::nullopt,
                                          call.m_readHereBelow, std::move(call.arrived));
    co_return std::move(*polled.record);
}

template<class T>
QCoro::Task<LinkClient::Polled<T>> LinkClient::read(OpenedReply reply, std::optional<QByteArray> known,
                                                    std::optional<T> like, qsizetype readHereBelow, HeadFirst<T> head)
{
    if (reply.text.size() < std::clamp(readHereBelow, readElsewhereFrom, readHereAtMost)) {
        // Still sealed only when the call asked for a long reply here.
        reply.open();
        co_return Polled<T>{reply.read<T>(like ? &*like : nullptr), {}, false};
    }
    // Accepted or refused, the text is read on the pool only: the main thread takes the record
    // or throws the failure the outcome names. The text goes with the reading, which reads it
    // where it lies and drops it there. A text whose digest is the known one is a success that
    // was read before. (Made apart: GCC 12 destroys a lambda inside a co_await expression twice.)
    struct Reading
    {
        OpenedReply::Read<T> read;
        QByteArray digest;
        bool same = false;
    };
    // The record read before goes with it too, a copy that shares its lists: the caller may drop
    // its own meanwhile.
    QFuture<Reading> reading = QtConcurrent::run([taken = std::move(reply), known = std::move(known),
                                                  like = std::move(like), head]() mutable {
        OpenedReply text = std::exchange(taken, {});
        Reading done;
        // A long reply comes sealed: opened here, where it is read, in its own buffer.
        try {
            text.open();
        } catch (const LinkFailure &) {
            done.read.outcome = {OpenedReply::Outcome::Kind::Garbled, {}};
            return done;
        }
        if (known) {
            done.digest = digestOf(text.text, text.id);
            if (!known->isEmpty() && done.digest == *known) {
                done.same = true;
                return done;
            }
        }
        if (head.shown && text.text.size() >= headFirstFrom) {
            // Read before the whole, in the same bytes, and posted ahead of the whole's
            // hand-over, so it reaches the caller first.
            std::optional<T> first;
            {
                const wire::ListHead cut(head.rows);
                first = text.readApartInPlace<T>().record;
            }
            if (first)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [shown = std::move(head.shown), first = std::move(*first)] { shown(first); }, Qt::QueuedConnection);
        }
        done.read = text.readApartInPlace<T>(like ? &*like : nullptr);
        like.reset();
        if (known && text.text.size() >= givenBackFrom) {
            text = {};
            // Beside the record's hand-over, not before it.
            QThreadPool::globalInstance()->start(&platform::giveBackFreeMemory);
        }
        return done;
    });
    Reading read = co_await reading;
    if (read.same)
        co_return Polled<T>{std::nullopt, std::move(read.digest), true};
    co_return Polled<T>{OpenedReply::take(std::move(read.read)), std::move(read.digest), false};
}

template<class T>
QCoro::Task<LinkClient::Polled<T>> LinkClient::settle(PairingGuard pairing, std::shared_ptr<LinkSession> session,
                                                      QCoro::Task<OpenedReply> sent, std::optional<QByteArray> known,
                                                      std::optional<T> like, qsizetype readHereBelow,
                                                      std::function<void(qsizetype)> arrived, HeadFirst<T> head)
{
    Polled<T> polled;
    try {
        OpenedReply reply = co_await std::move(sent);
        if (arrived)
            arrived(reply.text.size());
        polled = co_await read<T>(std::move(reply), std::move(known), std::move(like), readHereBelow, std::move(head));
    } catch (const LinkFailure &failure) {
        if (pairing.holds())
            pairing.client().noteFailure(failure);
        throw;
    }
    if (pairing.holds()) {
        pairing.client().setReach(Reach::Connected);
        pairing.client().remember(session->workingHost());
    }
    if (polled.same) {
        polled.teaches = pairing.holds();
        co_return polled;
    }
    if (!polled.record)
        throw LinkFailure::garbled();
    if constexpr (wire::ReportsNames<T>) {
        if (pairing.holds())
            pairing.client().learnNames(polled.record->names());
    }
    co_return polled;
}

// QML's LinkClient is the shared one.
struct LinkClientForeign : platform::QmlShared<LinkClient>
{
    Q_GADGET
    QML_FOREIGN(LinkClient)
    QML_SINGLETON
    QML_NAMED_ELEMENT(LinkClient)
};
