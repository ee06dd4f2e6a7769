#include "link/LinkSession.h"
#include "link/CryptoEngine.h"

#include "link/LinkCodec.h"
#include "link/LinkFailure.h"
#include "link/SealingContext.h"
#include "link/Words.h"
#include "wire/LinkEnvelope.h"
#include "wire/PairingRecords.h"

#include <QCoroFuture>
#include <QFuture>
#include <QObject>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <coroutine>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Where the probes of one findHost stand. Only the finished answers cross into the session.
class ProbeRace : public QObject
{
public:
    explicit ProbeRace(qsizetype probes) : m_probes(probes) {}

    void finish(const std::optional<QString> &host)
    {
        ++m_ended;
        if (host && !m_winner)
            m_winner = host;
        // Resumed from the event loop, never from inside a probe, and once per wait.
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, nullptr))
            QMetaObject::invokeMethod(
                this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    bool allEnded() const { return m_ended == m_probes; }
    const std::optional<QString> &winner() const { return m_winner; }

    // co_await race->nextEnd(): waits until another probe has ended.
    auto nextEnd()
    {
        struct Awaiter
        {
            ProbeRace *race;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { race->m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    qsizetype m_probes;
    qsizetype m_ended = 0;
    std::optional<QString> m_winner;
    std::coroutine_handle<> m_waiter;
};

bool answersAsKestrel(const LinkWireReply &reply)
{
    if (reply.status != 200)
        return false;
    const auto hello = wire::tryDecode<HelloDTO>(reply.body);
    return hello && hello->app == QLatin1String("Kestrel");
}

// One host's probe. It never fails: whatever goes wrong means this host did not answer.
QCoro::Task<void> probe(std::shared_ptr<LinkTransport> transport, LinkWireRequest request, CancelToken cancel,
                        std::shared_ptr<ProbeRace> race)
{
    std::optional<QString> answer;
    try {
        if (answersAsKestrel(co_await transport->send(request, cancel)))
            answer = request.host;
    } catch (...) {
    }
    race->finish(answer);
}

// Opened in the body's own bytes: a long reply is not held sealed and opened at once.
QByteArray openedBody(QByteArray body, const QByteArray &key, const QByteArray &context)
{
    try {
        return LinkCodec::open(std::move(body), key, context);
    } catch (const LinkError &) {
        throw LinkFailure::garbled();
    }
}

// A refusal: already done when its code says so, else rejected with its message.
OpenedReply::Outcome refusalOf(const std::optional<QString> &code, const std::optional<QString> &error)
{
    if (code == QLatin1String("duplicate"))
        return {OpenedReply::Outcome::Kind::AlreadyDone, {}};
    return {OpenedReply::Outcome::Kind::Rejected, error};
}

// A random (version 4) UUID in upper case, the form a request's id takes: ChaCha20's stream under
// a key drawn once per thread, at a new nonce each time. Qt's and OpenSSL's generators cost a few
// microseconds an id, a good part of a small call.
QString requestId()
{
    struct Stream
    {
        std::array<unsigned char, 32> key{};
        quint64 drawn = 0;
        const CryptoEngine *engine = cryptoEngine();
        bool keyed = engine && engine->ready();
        Stream()
        {
            if (keyed)
                engine->randomBytes(key.data(), key.size());
        }
    };
    thread_local Stream stream;
    if (!stream.keyed)
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    std::array<unsigned char, 12> nonce{};
    const quint64 count = ++stream.drawn;
    std::memcpy(nonce.data(), &count, sizeof count);
    std::array<unsigned char, 16> bytes{};
    stream.engine->stream(bytes.data(), bytes.size(), nonce.data(), stream.key.data());
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    static constexpr char hex[] = "0123456789ABCDEF";
    QString id(36, Qt::Uninitialized);
    QChar *out = id.data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = QLatin1Char(hex[bytes[i] >> 4]);
        *out++ = QLatin1Char(hex[bytes[i] & 15]);
    }
    return id;
}

} // namespace

void OpenedReply::open()
{
    if (!seal)
        return;
    const Seal opening = *std::exchange(seal, std::nullopt);
    text = openedBody(std::move(text), opening.key, opening.context);
}

JSONValue OpenedReply::result() const
{
    const std::optional<LinkResponse> response = wire::tryDecode<LinkResponse>(text);
    if (!response || response->id != id)
        throw LinkFailure::garbled();
    if (!response->ok)
        throwUnlessSuccess(refusalOf(response->code, response->error));
    return response->result.value_or(JSONValue());
}

OpenedReply::Outcome OpenedReply::outcome() const
{
    // Read as the text goes only: a fault needs no name here, and a long text no tree.
    std::optional<LinkVerdict> verdict;
    try {
        verdict = wire::readInOrder<LinkVerdict>(text, false);
    } catch (const JSONReadError &) {
        return {Outcome::Kind::Garbled, {}};
    }
    if (!verdict || verdict->id != id)
        return {Outcome::Kind::Garbled, {}};
    if (verdict->ok)
        return {Outcome::Kind::Success, {}};
    return refusalOf(verdict->code, verdict->error);
}

void OpenedReply::throwUnlessSuccess(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::Success:
        return;
    case Outcome::Kind::Garbled:
        throw LinkFailure::garbled();
    case Outcome::Kind::AlreadyDone:
        throw LinkFailure::alreadyDone();
    case Outcome::Kind::Rejected:
        if (outcome.error)
            throw LinkFailure::rejected(*outcome.error);
        throw LinkFailure::rejected(QStringLiteral("Your %1 couldn't do that.").arg(Words::computer()));
    }
}

LinkSession::LinkSession(LinkEndpoint endpoint, QByteArray key, std::shared_ptr<LinkTransport> transport,
                         std::optional<QString> preferredHost)
    : m_endpoint(std::move(endpoint))
    , m_key(std::move(key))
    , m_requestContext(SealingContext::request(m_endpoint.device))
    , m_replyContext(SealingContext::reply(m_endpoint.device))
    , m_transport(std::move(transport))
    , m_requestHeaders{{QStringLiteral("X-KX-Device"), m_endpoint.device},
                       {QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}}
{
    if (preferredHost && m_endpoint.hosts.contains(*preferredHost))
        m_workingHost = std::move(preferredHost);
}

LinkWireRequest LinkSession::exchangeWith(const QString &host, QString method, QString path, double timeout) const
{
    LinkWireRequest request;
    request.method = std::move(method);
    request.host = host;
    request.port = m_endpoint.port;
    request.path = std::move(path);
    request.timeout = timeout;
    return request;
}

LinkWireRequest LinkSession::hello(const QString &host, double timeout) const
{
    return exchangeWith(host, QStringLiteral("GET"), QStringLiteral("/hello"), timeout);
}

QCoro::Task<std::optional<QString>> LinkSession::findHost(double timeout, CancelToken cancel)
{
    const auto self = shared_from_this();
    const auto race = std::make_shared<ProbeRace>(m_endpoint.hosts.size());
    const CancelToken probes = cancel.child();
    std::vector<QCoro::Task<void>> children;
    children.reserve(size_t(m_endpoint.hosts.size()));
    for (const QString &host : m_endpoint.hosts)
        children.push_back(probe(m_transport, hello(host, timeout), probes, race));

    while (!race->winner() && !race->allEnded())
        co_await race->nextEnd();
    probes.cancel();
    while (!race->allEnded())
        co_await race->nextEnd();

    cancel.check();
    // A copy: QCoro moves from whatever co_return names, which would empty the member.
    const std::optional<QString> found = race->winner();
    m_workingHost = found;
    co_return found;
}

namespace {

qsizetype textSizeOf(const JSONValue &value);

// The text the names and strings of `object` hold, at least; other values count a few characters.
qsizetype textSizeOf(const JSONObject &object)
{
    qsizetype size = 0;
    for (const auto &[name, member] : object)
        size += name.size() + textSizeOf(member);
    return size;
}

qsizetype textSizeOf(const JSONValue &value)
{
    switch (value.kind()) {
    case JSONValue::Kind::String:
        if (const QByteArray *utf8 = value.heldUtf8())
            return utf8->size();
        return value.toString().size();
    case JSONValue::Kind::Array: {
        qsizetype size = 0;
        for (const JSONValue &element : value.toArray())
            size += textSizeOf(element);
        return size;
    }
    case JSONValue::Kind::Object:
        return textSizeOf(value.toObject());
    case JSONValue::Kind::Bool:
    case JSONValue::Kind::Number:
    case JSONValue::Kind::Null:
        break;
    }
    return 8;
}

// A request whose parameters hold less text is sealed where it is made ready (a tenth of a
// millisecond or so): handing it to the thread pool and back costs more than sealing it.
constexpr qsizetype sealOnPoolFrom = 128 * 1024;

// A request's text beside its parameters' text: its id, time stamp, names and punctuation.
constexpr qsizetype envelopeRoom = 128;

// A request written after the nonce's room into a buffer with room for the whole box and `more`
// bytes, to be sealed there: the request's text is the box that is posted, with no copy between
// writer and transport. Throws wire::EncodeError.
struct WrittenRequest
{
    QString id;
    QByteArray box;
};

WrittenRequest writeRequest(const QString &method, JSONObject params, const QDateTime &now, qsizetype more = 0)
{
    LinkRequest request;
    request.id = requestId();
    request.ts = double(now.toMSecsSinceEpoch()) / 1000.0;
    request.method = method;
    const qsizetype textSize = textSizeOf(params) + method.size() + envelopeRoom + more;
    request.params = JSONValue(std::move(params));
    QByteArray box;
    box.reserve(LinkCodec::nonceSize + textSize + LinkCodec::tagSize);
    box.resize(LinkCodec::nonceSize);
    box = wire::encodeAfter(std::move(box), request);
    return {std::move(request.id), std::move(box)};
}

} // namespace

std::optional<LinkSession::SealedCall> LinkSession::Sealer::seal(const QString &method, JSONObject params,
                                                                 const QDateTime &now) const
{
    try {
        WrittenRequest written = writeRequest(method, std::move(params), now);
        LinkCodec::sealInPlace(written.box, key, context);
        return SealedCall{std::move(written.id), now, std::move(written.box)};
    } catch (const LinkError &) {
    } catch (const wire::EncodeError &) {
    }
    return std::nullopt;
}

std::optional<LinkSession::SealedCall> LinkSession::Sealer::seal(const QString &method, JSONObject params,
                                                                 std::shared_ptr<const WrittenText> text,
                                                                 const QDateTime &now) const
{
    const qsizetype size = text->size;
    const QByteArray name = text->name.toUtf8();
    // The request is written with the text empty, and the text then goes between its quotes: the
    // parameters' opening is found as the first `"params":{` (no string before it can hold one
    // unescaped), and the text's member must come first in them, as the writer orders them by name.
    const bool plainName = std::all_of(name.begin(), name.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    JSONObject withHole = params;
    withHole.insert_or_assign(text->name, JSONValue(JSONValue::Utf8{}));
    const bool first = withHole.begin()->first == text->name;
    if (!plainName || !first) {
        QByteArray whole(size, Qt::Uninitialized);
        text->write(whole.data());
        params.insert_or_assign(text->name, JSONValue(JSONValue::Utf8{std::move(whole)}));
        std::optional<SealedCall> sealed = seal(method, std::move(params), now);
        if (sealed)
            sealed->written = std::move(text);
        return sealed;
    }
    try {
        WrittenRequest written = writeRequest(method, std::move(withHole), now, size);
        QByteArray &box = written.box;
        const QByteArray opening = "\"params\":{\"" + name + "\":\"";
        const qsizetype found = box.indexOf(opening, LinkCodec::nonceSize);
        const qsizetype hole = found + opening.size();
        if (found < 0 || hole >= box.size() || box[hole] != '"')
            return std::nullopt;
        const qsizetype rest = box.size() - hole;
        box.resize(box.size() + size);
        std::memmove(box.data() + hole + size, box.data() + hole, size_t(rest));
        text->write(box.data() + hole);
        LinkCodec::sealInPlace(box, key, context);
        return SealedCall{std::move(written.id), now, std::move(box), std::move(text)};
    } catch (const LinkError &) {
    } catch (const wire::EncodeError &) {
    }
    return std::nullopt;
}

QCoro::Task<JSONValue> LinkSession::call(QString method, JSONObject params, double timeout, QDateTime now,
                                         CancelToken cancel)
{
    OpenedReply reply = co_await callReply(std::move(method), std::move(params), timeout, now, std::move(cancel));
    reply.open();
    co_return reply.result();
}

QCoro::Task<OpenedReply> LinkSession::callReply(QString method, JSONObject params, double timeout, QDateTime now,
                                                CancelToken cancel)
{
    std::optional<SealedCall> sealed = sealer().seal(method, std::move(params), now);
    if (!sealed)
        throw LinkFailure::garbled();
    co_return co_await sendReply(std::move(*sealed), timeout, std::move(cancel));
}

QCoro::Task<JSONValue> LinkSession::send(SealedCall call, double timeout, CancelToken cancel)
{
    OpenedReply reply = co_await sendReply(std::move(call), timeout, std::move(cancel));
    reply.open();
    co_return reply.result();
}

QCoro::Task<OpenedReply> LinkSession::sendReply(SealedCall call, double timeout, CancelToken cancel)
{
    const auto self = shared_from_this();
    std::optional<QString> host = m_workingHost;
    if (!host)
        host = co_await findHost(probeTimeout, cancel);
    if (!host)
        throw LinkFailure::unreachable();

    try {
        co_return co_await deliver(call.bytes, call.id, *host, timeout, cancel);
    } catch (const LinkUnreachable &) {
    }

    // The host went away: find another and send the very same bytes, so the computer can tell
    // a repeat from a new request.
    m_workingHost.reset();
    const std::optional<QString> next = co_await findHost(probeTimeout, cancel);
    if (!next)
        throw LinkFailure::unreachable();
    try {
        co_return co_await deliver(call.bytes, call.id, *next, timeout, cancel);
    } catch (const LinkUnreachable &) {
        m_workingHost.reset();
        throw LinkFailure::unreachable();
    }
}

LinkSession::ReadyCall LinkSession::prepare(QString method, JSONObject params) const
{
    ReadyCall call{method, params, {}};
    if (textSizeOf(call.params) < sealOnPoolFrom) {
        call.sealed = QtFuture::makeReadyFuture(sealer().seal(method, params, QDateTime::currentDateTimeUtc()));
        return call;
    }
    call.sealed = QtConcurrent::run(
        [sealer = sealer(), method = std::move(method), params = std::move(params)]() mutable {
            return sealer.seal(method, std::move(params), QDateTime::currentDateTimeUtc());
        });
    return call;
}

QCoro::Task<JSONValue> LinkSession::sendReady(ReadyCall call, double timeout, CancelToken cancel)
{
    OpenedReply reply = co_await sendReadyReply(std::move(call), timeout, std::move(cancel));
    reply.open();
    co_return reply.result();
}

QCoro::Task<OpenedReply> LinkSession::sendReadyReply(ReadyCall call, double timeout, CancelToken cancel)
{
    const auto self = shared_from_this();
    std::optional<SealedCall> sealed = co_await call.sealed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (sealed && sealed->at.msecsTo(now) > freshForMs)
        sealed = sealed->written ? sealer().seal(call.method, std::move(call.params), sealed->written, now)
                                 : sealer().seal(call.method, std::move(call.params), now);
    if (!sealed)
        throw LinkFailure::garbled();
    co_return co_await sendReply(std::move(*sealed), timeout, std::move(cancel));
}

QCoro::Task<OpenedReply> LinkSession::deliver(QByteArray sealed, QString id, QString host, double timeout,
                                              CancelToken cancel)
{
    LinkWireRequest request = exchangeWith(host, QStringLiteral("POST"), QStringLiteral("/rpc"), timeout);
    request.headers = m_requestHeaders;
    request.body = std::move(sealed);
    LinkWireReply reply = co_await m_transport->send(std::move(request), cancel);

    if (reply.status == 401)
        throw LinkFailure::refused();
    if (reply.status != 200)
        throw LinkFailure::garbled();
    if (reply.body.size() >= openWhereReadFrom)
        co_return OpenedReply{std::move(reply.body), std::move(id), OpenedReply::Seal{m_key, m_replyContext}};
    co_return OpenedReply{openedBody(std::move(reply.body), m_key, m_replyContext), std::move(id)};
}
