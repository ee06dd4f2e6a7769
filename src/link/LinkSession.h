#pragma once

#include "cancel/CancelToken.h"
#include "link/LinkEndpoint.h"
#include "link/LinkTransport.h"
#include "wire/LinkEnvelope.h"
#include "json/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// The opened text of the reply to one request, not read yet: read once, straight as the record
// its caller wants.
struct OpenedReply
{
    QByteArray text;
    QString id; // the request's
    // What opens `text` while it is still the sealed reply: a long reply is left sealed for its
    // reader to open where it reads it (open()), so the thread that takes it in never passes over
    // it. Everything below reads an opened text.
    struct Seal
    {
        QByteArray key;
        QByteArray context;
    };
    std::optional<Seal> seal = std::nullopt;

    // Opens `text` in place when it is still sealed. Any thread; throws LinkFailure (garbled) when
    // it does not open.
    void open();

    // How a reply ended, told from its text alone: on any thread, without a tree of its result.
    struct Outcome
    {
        enum class Kind { Success, Garbled, AlreadyDone, Rejected };
        Kind kind = Kind::Garbled;
        std::optional<QString> error; // a refusal's own message
    };
    // A reply read apart from the main thread: the record when it is a success that reads as T,
    // else how it ended.
    template<class T>
    struct Read
    {
        std::optional<T> record;
        Outcome outcome;
    };

    // The result, or null when the reply carries none. Throws LinkFailure for a reply that is not
    // a success.
    JSONValue result() const;
    Outcome outcome() const;
    // Any thread.
    template<class T>
    Read<T> readApart() const
    {
        return readOf<T>(text);
    }
    // The same, reading the text where it lies when nothing else holds it: a long reply is not
    // copied again for the reader. Beside `like` when given (wire::readInOrder): what reads as
    // there is shared with it.
    template<class T>
    Read<T> readApartInPlace(const T *like = nullptr)
    {
        return readOf<T>(text, like);
    }
    // The record, or nothing for a success whose result does not read as T. Throws LinkFailure for
    // a reply that is not a success; on the main thread, since a refusal's text may name the
    // computer.
    template<class T>
    static std::optional<T> take(Read<T> read)
    {
        if (!read.record)
            throwUnlessSuccess(read.outcome);
        return std::move(read.record);
    }
    // The result as T; nothing when a success's result does not read as T. Throws as result().
    template<class T>
    std::optional<T> read(const T *like = nullptr) const
    {
        return take(readOf<T>(text, like));
    }
    static void throwUnlessSuccess(const Outcome &outcome);

private:
    template<class T, class Text>
    Read<T> readOf(Text &replyText, const T *like = nullptr) const
    {
        if (std::optional<T> answered = wire::answeredResult<T>(replyText, id, like))
            return {std::move(answered), {Outcome::Kind::Success, {}}};
        return {std::nullopt, outcome()};
    }
};

// Seals, delivers and opens requests for one pairing: the computer's endpoint, the pairing key
// and a transport, all fixed for the session's life; only the working host changes.
//
// Holding: a session lives on the main thread and is always owned by std::shared_ptr (make it
// with std::make_shared). Every operation holds its own reference until it ends, so the owner may
// replace or drop the session while calls are in flight; each call completes on the session it
// started with. Operations interleave only where they wait, which is what keeps the state serial.
class LinkSession : public std::enable_shared_from_this<LinkSession>
{
public:
    // The time-out of each identity probe that a call makes.
    static constexpr double probeTimeout = 3.0;
    // Replies of this many sealed bytes or more are left sealed in the OpenedReply the session
    // gives: their reader opens them off the main thread (LinkClient reads them on the pool).
    static constexpr qsizetype openWhereReadFrom = 64 * 1024;

    // The host that last answered; absent when none is known.
    std::optional<QString> workingHost() const { return m_workingHost; }
    void setWorkingHost(std::optional<QString> host) { m_workingHost = std::move(host); }

    // The working host starts as `preferredHost` only when the endpoint lists it exactly.
    LinkSession(LinkEndpoint endpoint, QByteArray key, std::shared_ptr<LinkTransport> transport,
                std::optional<QString> preferredHost = std::nullopt);

    // Asks "/hello" of every host at once; the first that answers as Kestrel wins and the other
    // probes are cancelled and awaited. Stores the result (also when none) as the working host.
    // Never fails, except with Cancelled when `cancel` is cancelled.
    QCoro::Task<std::optional<QString>> findHost(double timeout, CancelToken cancel);
    // The "/hello" findHost asks of `host`.
    LinkWireRequest hello(const QString &host, double timeout) const;

    // A string parameter whose text is written straight into the request's box: `write` fills
    // exactly `size` bytes with characters a JSON string holds as they are (printable ASCII other
    // than '"' and '\\', as base64 is). A piece of a file is so encoded once, where it is posted,
    // never into a text of its own that the request's writer would look over and copy again.
    struct WrittenText
    {
        QString name;
        qsizetype size = 0;
        std::function<void(char *out)> write;
    };

    // A request written and sealed: the bytes every delivery of it carries.
    struct SealedCall
    {
        QString id;
        QDateTime at; // its time stamp
        QByteArray bytes;
        // The parameter written into the box, written again when the call is sealed afresh.
        std::shared_ptr<const WrittenText> written = nullptr;
    };

    // The session's sealing half: copies of what is fixed for the session's life, so a big
    // request can be written and sealed on another thread.
    struct Sealer
    {
        QByteArray key;
        QByteArray context; // SealingContext::request of the session's device
        // Absent when the request cannot be written (a number that is not finite) or sealed.
        std::optional<SealedCall> seal(const QString &method, JSONObject params, const QDateTime &now) const;
        // The same with `text` as one more parameter, written in place.
        std::optional<SealedCall> seal(const QString &method, JSONObject params,
                                       std::shared_ptr<const WrittenText> text, const QDateTime &now) const;
    };
    Sealer sealer() const { return {m_key, m_requestContext}; }

    // Sends one method call and returns its result (null when the reply carries none). Throws
    // LinkFailure, or Cancelled; a host that cannot be reached is retried once with the very same
    // sealed bytes, never reported as such.
    QCoro::Task<JSONValue> call(QString method, JSONObject params, double timeout, QDateTime now, CancelToken cancel);
    // The same call, its reply not read, and left sealed when it is long (OpenedReply::open).
    QCoro::Task<OpenedReply> callReply(QString method, JSONObject params, double timeout, QDateTime now,
                                       CancelToken cancel);
    // The same for a call sealed beforehand (by this session's sealer).
    QCoro::Task<JSONValue> send(SealedCall call, double timeout, CancelToken cancel);

    // A call made ready ahead of its sending: a big request (a piece of a file) is written and
    // sealed on the thread pool from then on, while the call before it is still on its way; a
    // small one is sealed at once.
    struct ReadyCall
    {
        QString method;
        JSONObject params; // to seal afresh when it waited too long
        QFuture<std::optional<SealedCall>> sealed;
    };
    ReadyCall prepare(QString method, JSONObject params) const;
    // Sends a call made ready. A request carries its time stamp: one sealed more than freshForMs
    // before it is sent is sealed again, so the computer never takes it for a stale one. Garbled
    // when it cannot be sealed.
    QCoro::Task<JSONValue> sendReady(ReadyCall call, double timeout, CancelToken cancel);
    QCoro::Task<OpenedReply> sendReadyReply(ReadyCall call, double timeout, CancelToken cancel);
    static constexpr qint64 freshForMs = 1000;

private:
    // An exchange with `host` at the paired computer's port, as the transport takes it.
    LinkWireRequest exchangeWith(const QString &host, QString method, QString path, double timeout) const;
    QCoro::Task<OpenedReply> sendReply(SealedCall call, double timeout, CancelToken cancel);
    // Posts sealed bytes to one host and opens the reply to request `id`. Transport failures
    // pass through unchanged; never changes the working host.
    QCoro::Task<OpenedReply> deliver(QByteArray sealed, QString id, QString host, double timeout, CancelToken cancel);

    const LinkEndpoint m_endpoint;
    const QByteArray m_key;
    // What every box of the session is bound to, made once.
    const QByteArray m_requestContext;
    const QByteArray m_replyContext;
    const std::shared_ptr<LinkTransport> m_transport;
    // The headers of every request, made once: each delivery shares them.
    const QMap<QString, QString> m_requestHeaders;
    std::optional<QString> m_workingHost;
};
