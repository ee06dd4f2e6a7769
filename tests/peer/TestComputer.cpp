/*
 * Plays the computer a phone talks to: an HTTP server for each role that needs one, on loopback
 * hosts sharing one port. serve records a request and lets the host's role decide; a computer's
 * role goes on to the routes, where "/rpc" leads to answerRpc, which opens the sealed body, reads
 * the call, applies a queued fault and seals the outcome. Its answers pass through send, which may
 * hold, delay or break them. Key, faults, held answers and answered ids are shared by the hosts,
 * so a call repeated on another host is recognised. Hosts and pairing code depend on start having
 * run.
 */
#include "TestComputer.h"

#include "json/JSONValue.h"
#include "link/SealingContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

namespace peer {

namespace {

// Used up only when the port is left open: one that is free on the first host may be taken on
// another.
constexpr int portAttempts = 20;

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A method name that can name a fixture file: dotted words, nothing that walks a path.
bool isPlainName(const QString &method)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+(\\.[A-Za-z0-9]+)*$"));
    return plain.match(method).hasMatch();
}

// All four members must be there with the right type, or there is no call; further members are
// ignored. longTexts stays empty here, and readCall fills it.
std::optional<Call> callOf(const QJsonObject &object)
{
    if (!object.value(u"id").isString() || !object.value(u"ts").isDouble() || !object.value(u"method").isString()
        || !object.value(u"params").isObject())
        return std::nullopt;
    Call call;
    call.id = object.value(u"id").toString();
    call.ts = object.value(u"ts").toDouble();
    call.method = object.value(u"method").toString();
    call.params = object.value(u"params").toObject();
    return call;
}

// A value read in order as Qt's parse holds it: whole numbers as integers, a repeated name's last
// value.
QJsonValue qtValue(const json::TextValue &value)
{
    using Kind = json::TextValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        value.skip();
        return QJsonValue::Null;
    case Kind::Bool:
        return value.boolean();
    case Kind::Number:
        // Tried before number(), as a double rounds large whole numbers: 9007199254740993 would
        // become 9007199254740992.
        if (const std::optional<qint64> whole = value.exactInteger())
            return *whole;
        return value.number();
    case Kind::String:
        return value.string();
    case Kind::Array: {
        QJsonArray array;
        value.forEachElement([&](const json::TextValue &element) { array.append(qtValue(element)); });
        return array;
    }
    case Kind::Object: {
        QJsonObject object;
        value.forEachMember([&](std::string_view name,
                                const json::TextValue &member) { object.insert(json::textOf(name), qtValue(member)); },
                            json::TextValue::Names::CheckedByCaller);
        return object;
    }
    }
    return {};
}

// The members of params; strings of Call::longText bytes or more go to `longTexts` as their UTF-8.
void readParams(const json::TextValue &params, QJsonObject &object, QHash<QString, QByteArray> &longTexts)
{
    // Emptied first, because a repeated "params" comes through here again and the last one must
    // stand alone.
    object = QJsonObject();
    longTexts.clear();
    params.forEachMember(
        [&](std::string_view name, const json::TextValue &member) {
            const QString key = json::textOf(name);
            // A repeated name may be long once and short the next time. Removing it from both
            // places leaves its last value in just one of them.
            object.remove(key);
            longTexts.remove(key);
            if (member.kind() != json::TextValue::Kind::String) {
                object.insert(key, qtValue(member));
                return;
            }
            const std::string_view utf8 = member.utf8();
            if (qsizetype(utf8.size()) >= Call::longText)
                longTexts.insert(key, QByteArray(utf8.data(), qsizetype(utf8.size())));
            else
                object.insert(key, json::textOf(utf8));
        },
        json::TextValue::Names::CheckedByCaller);
}

// The request read front to back, without a tree of its own for the long strings.
std::optional<Call> readCall(const QByteArray &json)
{
    QJsonObject envelope;
    QJsonObject params;
    QHash<QString, QByteArray> longTexts;
    try {
        json::readInOrder(json, true, [&](const json::TextValue &root) {
            // A root that is no object leaves the envelope empty, and callOf then refuses it.
            if (root.kind() != json::TextValue::Kind::Object)
                return root.skip();
            root.forEachMember(
                [&](std::string_view name, const json::TextValue &member) {
                    const QString key = json::textOf(name);
                    // Params of another type goes into the envelope as it is, so that callOf finds
                    // the wrong type and refuses the call.
                    if (key != u"params" || member.kind() != json::TextValue::Kind::Object)
                        return void(envelope.insert(key, qtValue(member)));
                    readParams(member, params, longTexts);
                    // A placeholder: the members themselves are read above.
                    envelope.insert(key, QJsonObject());
                },
                json::TextValue::Names::CheckedByCaller);
        });
    } catch (const JSONReadError &) {
        return std::nullopt;
    }
    // callOf checks the envelope with the empty placeholder in it; the real parameters are moved
    // in only once the call is known to be complete.
    std::optional<Call> call = callOf(envelope);
    if (call) {
        call->params = std::move(params);
        call->longTexts = std::move(longTexts);
    }
    return call;
}

// It ends with a blank line as an HTTP head does, but its first line is no status line.
const QByteArray notHttp = "KESTREL-PEER 9 this is not an HTTP reply\r\n\r\n";

} // namespace

// Each computer gets a random key and device name, so a box sealed for one does not open on
// another. The fixture directory comes from KX_FIXTURES when that is set, even to an empty value,
// and otherwise from the path built in. The two routes answer 405 to other HTTP methods.
TestComputer::TestComputer(QObject *parent)
    : QObject(parent)
    , m_key(randomBytes(32))
    , m_device(QStringLiteral("phone-") + QString::fromLatin1(randomBytes(6).toHex()))
    , m_fixtures(qEnvironmentVariableIsSet("KX_FIXTURES") ? qEnvironmentVariable("KX_FIXTURES")
                                                          : QStringLiteral(KX_PEER_FIXTURES))
{
    m_routes.insert("/hello", [this](const HttpRequest &request, HttpResponder responder) {
        if (request.method != "GET")
            return responder.reply(405, {}, replyHeaders("text/plain"));
        const QJsonObject hello{{QStringLiteral("app"), QStringLiteral("Kestrel")},
                                {QStringLiteral("version"), 1},
                                {QStringLiteral("name"), m_name}};
        responder.reply(200, compact(hello), replyHeaders("application/json"));
    });
    m_routes.insert("/rpc", [this](const HttpRequest &request, HttpResponder responder) {
        if (request.method != "POST")
            return responder.reply(405, {}, replyHeaders("text/plain"));
        send(answerRpc(request.header("X-KX-Device"), request.body), responder);
    });
    installAreas();
}

TestComputer::~TestComputer() = default;

// Tries to take the same port on every host. With port 0 the first server lets the system choose,
// the others must then get that number, and a clash starts the whole round again with a new
// choice. A given port gets one attempt. With port 0 at least one role must need a server, as
// otherwise no port is ever chosen.
bool TestComputer::start(const QList<Role> &roles, quint16 port)
{
    for (int attempt = 0; attempt < portAttempts; ++attempt) {
        m_servers.clear();
        m_refusing.clear();
        m_roles = roles;
        m_port = port;
        bool listening = true;
        for (int index = 0; index < roles.size() && listening; ++index) {
            if (roles[index] == Role::Nothing) {
                // The null entry keeps m_servers in step with m_roles, so that one index serves
                // for both.
                m_servers.push_back(nullptr);
                continue;
            }
            auto server = std::make_unique<HttpServer>(
                [this, index](const HttpRequest &request, HttpResponder responder) {
                    serve(index, request, responder);
                });
            listening = server->listen(QHostAddress(host(index)), m_port);
            // From here on the loop listens at the chosen number instead of 0.
            if (listening && m_port == 0)
                m_port = server->port();
            m_servers.push_back(std::move(server));
        }
        // Runs last, since the refusing sockets need the final port.
        if (listening && m_port != 0 && holdRefusingHosts(port == 0))
            return true;
        if (port != 0)
            break; // a port asked for cannot be chosen again
    }
    // Gives up the hosts that were taken, so a failed start keeps no port occupied.
    m_servers.clear();
    m_refusing.clear();
    m_port = 0;
    return false;
}

bool TestComputer::holdRefusingHosts(bool chosenPort)
{
    // A socket bound without listening refuses every connection, and being bound without address sharing
    // it keeps another test's server from taking the host and port meanwhile. At a port asked for, a host
    // may be taken on purpose (another computer of the same test serving there), so it is left as it is.
    for (int index = 0; index < m_roles.size(); ++index) {
        if (m_roles[index] != Role::Nothing)
            continue;
        auto socket = std::make_unique<QTcpSocket>();
        if (socket->bind(QHostAddress(host(index)), m_port, QAbstractSocket::DontShareAddress))
            m_refusing.push_back(std::move(socket));
        else if (chosenPort)
            return false;
    }
    return true;
}

QList<QString> TestComputer::hosts() const
{
    QList<QString> list;
    for (int index = 0; index < m_roles.size(); ++index)
        list.append(host(index));
    return list;
}

QString TestComputer::host(int index) const
{
    return QStringLiteral("127.0.0.%1").arg(index + 1);
}

QList<QString> TestComputer::hostsWith(Role role) const
{
    QList<QString> list;
    for (int index = 0; index < m_roles.size(); ++index)
        if (m_roles[index] == role)
            list.append(host(index));
    return list;
}

// A second handler for a method replaces the first, and its choice about long texts replaces the
// earlier one too; without the remove, an old Apart would stay in force.
void TestComputer::handle(const QString &method, Method handler, LongTexts longTexts)
{
    m_methods.insert(method, std::move(handler));
    if (longTexts == LongTexts::Apart)
        m_longTextsApart.insert(method);
    else
        m_longTextsApart.remove(method);
}

void TestComputer::answer(const QString &method, const Outcome &outcome)
{
    handle(method, [outcome](const Call &) { return outcome; });
}

// Faults of a method are used in the order queued. One with `times` 2 serves two calls and goes;
// one with a negative count stays in front, so those queued behind it are not reached. An empty
// method name stands for any method.
void TestComputer::fault(const QString &method, Fault fault, int times)
{
    m_faults[method].push_back({fault, times});
}

void TestComputer::route(const QByteArray &path, HttpServer::Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void TestComputer::routeUnder(const QByteArray &prefix, HttpServer::Handler handler)
{
    m_prefixRoutes.append({prefix, std::move(handler)});
}

QList<Recorded> TestComputer::requests(QByteArrayView path) const
{
    QList<Recorded> list;
    for (const Recorded &record : m_records)
        if (record.http.path == path)
            list.append(record);
    return list;
}

// Reads the recorded envelopes, so it finds only requests that arrived while recording was on and
// whose box opened. Refused, faulted and repeated calls are included. Long strings stand in params
// here, whatever the method's handler asked for. An empty name gives the calls of all methods.
QList<Call> TestComputer::calls(const QString &method) const
{
    QList<Call> list;
    for (const Recorded &record : m_records) {
        const std::optional<Call> call = record.envelope ? callOf(*record.envelope) : std::nullopt;
        if (call && (method.isEmpty() || call->method == method))
            list.append(*call);
    }
    return list;
}

int TestComputer::openConnections(int host) const
{
    // A host with role Nothing has no server and counts 0; an index outside the started hosts
    // throws.
    const auto &server = m_servers.at(size_t(host));
    return server ? server->openConnections() : 0;
}

// Lists only hosts with role Computer, so slow or foreign hosts are not offered. The port is known
// only after start.
QString TestComputer::pairingCode(CodeStyle style) const
{
    return peer::pairingCode(m_name, hostsWith(Role::Computer), m_port, m_device, m_key, style);
}

void TestComputer::serve(int host, const HttpRequest &request, const HttpResponder &responder)
{
    if (request.hasHeader("Cookie"))
        ++m_cookiesReturned;
    // Recorded before the role is looked at, so requests to a black hole or a foreign program are
    // listed too. Only "/rpc" bodies are opened.
    if (m_recording)
        m_records.append({request, host, request.path == "/rpc" ? openEnvelope(request.body) : std::nullopt});

    switch (m_roles[host]) {
    case Role::Computer:
        serveComputer(request, responder);
        return;
    case Role::Slow:
        // Request and responder are copied into the timer, as the references end with this call.
        // The work itself is delayed too: a handler runs only after the wait.
        QTimer::singleShot(m_slowMs, this, [this, request, responder] { serveComputer(request, responder); });
        return;
    case Role::OtherProgram:
        if (request.path == "/hello") {
            const QJsonObject hello{{QStringLiteral("app"), QStringLiteral("Pelican")},
                                    {QStringLiteral("version"), 3},
                                    {QStringLiteral("name"), m_name}};
            responder.reply(200, compact(hello), replyHeaders("application/json"));
        } else {
            responder.reply(404, {}, replyHeaders("text/plain"));
        }
        return;
    case Role::NotHttp:
        responder.raw(notHttp);
        return;
    case Role::BlackHole:
    case Role::Nothing:
        return;
    }
}

// An exact path wins over a prefix; among prefixes the one added first wins, even if a later one
// is longer.
void TestComputer::serveComputer(const HttpRequest &request, const HttpResponder &responder)
{
    const auto found = m_routes.constFind(request.path);
    if (found != m_routes.constEnd())
        return found.value()(request, responder);
    for (const auto &[prefix, handler] : m_prefixRoutes) {
        if (request.path.startsWith(prefix))
            return handler(request, responder);
    }
    responder.reply(404, {}, replyHeaders("text/plain"));
}

// Sends the answers held for a method, or all of them for an empty name, in the order they were
// held. They are taken out of m_held before the first is sent, so whatever sending sets off cannot
// disturb the walk through the list. The count includes answers that still have a delay to wait
// out.
int TestComputer::release(const QString &method)
{
    QList<HeldAnswer> going;
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (method.isEmpty() || held->answer.heldFor == method) {
            going.append(std::move(*held));
            held = m_held.erase(held);
        } else {
            ++held;
        }
    }
    for (HeldAnswer &held : going) {
        // An outcome left for release is made only now. Clearing heldFor is what lets send pass
        // the answer on; otherwise it would be held again.
        RpcAnswer answer = held.answer.madeOnRelease ? held.answer.madeOnRelease() : held.answer;
        answer.heldFor.clear();
        send(answer, held.responder);
    }
    return int(going.size());
}

int TestComputer::heldAnswers() const
{
    return int(m_held.size());
}

// Holding comes before the delay, so the delay of a held answer starts at its release and not at
// the request.
void TestComputer::send(const RpcAnswer &answer, const HttpResponder &responder)
{
    if (!answer.heldFor.isEmpty()) {
        m_held.append({answer, responder});
        return;
    }
    if (answer.delayMs > 0) {
        QTimer::singleShot(answer.delayMs, this, [this, answer, responder] {
            // The copy goes through send again with its delay at zero, which keeps it from waiting
            // forever.
            RpcAnswer now = answer;
            now.delayMs = 0;
            send(now, responder);
        });
        return;
    }
    switch (answer.delivery) {
    case RpcAnswer::Delivery::Reply:
        responder.reply(answer.status, answer.body, replyHeaders("application/octet-stream"));
        return;
    case RpcAnswer::Delivery::Drop:
        responder.drop();
        return;
    case RpcAnswer::Delivery::Huge:
        // Announces 1073741824 body bytes (1 GiB) but writes only the sealed body, so the client
        // is left expecting far more than it gets.
        responder.write("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n" + answer.body);
        return;
    }
}

// The order of the steps matters. A request from an unknown device, under another key or without a
// readable call is turned away before it can use up a queued fault or mark an id as answered.
RpcAnswer TestComputer::answerRpc(const QByteArray &device, const QByteArray &body)
{
    if (QString::fromUtf8(device) != m_device)
        return {401, "unknown device", RpcAnswer::Delivery::Reply, 0, {}, {}};
    // A box that does not open is sealed under a pairing this computer no longer holds.
    const std::optional<QByteArray> opened = peer::open(body, m_key, SealingContext::request(m_device));
    if (!opened)
        return {401, "unknown pairing", RpcAnswer::Delivery::Reply, 0, {}, {}};
    std::optional<Call> call = readCall(*opened);
    if (!call)
        return {400, "unreadable request", RpcAnswer::Delivery::Reply, 0, {}, {}};
    // Unless the handler asked for long texts apart, they go back into params, so it sees no
    // difference between short and long strings.
    if (!m_longTextsApart.contains(call->method)) {
        for (auto text = call->longTexts.cbegin(); text != call->longTexts.cend(); ++text)
            call->params.insert(text.key(), QString::fromUtf8(text.value()));
        call->longTexts.clear();
    }

    const Fault fault = takeFault(call->method);
    // Returns before the id is marked, so the same call sent again is carried out. With the other
    // faults the call is done first, and a repeat with the same id is refused as a duplicate.
    if (fault.kind == Fault::Kind::Status)
        return {fault.status,
                "status " + QByteArray::number(fault.status),
                RpcAnswer::Delivery::Reply,
                fault.delayMs,
                {},
                {}};

    Outcome outcome;
    if (m_answered.contains(call->id)) {
        outcome = Outcome::refusal(QStringLiteral("That was already done."), QStringLiteral("duplicate"));
    } else {
        // Marked before the handler runs, so an id counts as answered even when its outcome is a
        // refusal or waits for release.
        m_answered.insert(call->id);
        outcome = carryOut(*call);
    }
    // The handler has run, but its outcome is not made yet. The answer waits under the method's
    // name, and release calls madeOnRelease for the real one, which brings the fault's delay with
    // it. A Held fault differs: there the reply is sealed at once and only its sending waits.
    if (outcome.whenReleased) {
        RpcAnswer waiting{200, {}, RpcAnswer::Delivery::Reply, fault.delayMs, call->method, {}};
        waiting.madeOnRelease = [this, call = *call, fault, make = outcome.whenReleased] {
            return reply(call, fault, make());
        };
        return waiting;
    }
    return reply(*call, fault, std::move(outcome));
}

// Builds the envelope, then lets the fault spoil it in one respect: its id, its shape, its seal,
// its delivery or its timing. Optional members are left out when the outcome has none.
RpcAnswer TestComputer::reply(const Call &call, const Fault &fault, Outcome outcome) const
{
    QJsonObject envelope{{QStringLiteral("id"), fault.kind == Fault::Kind::OtherId ? newId() : call.id},
                         {QStringLiteral("ok"), outcome.ok}};
    if (outcome.result)
        envelope.insert(QStringLiteral("result"), *outcome.result);
    if (outcome.error)
        envelope.insert(QStringLiteral("error"), *outcome.error);
    if (outcome.code)
        envelope.insert(QStringLiteral("code"), *outcome.code);
    QByteArray json = compact(envelope);
    if (outcome.resultText) {
        // The envelope goes in front of the result's text, in the text's own buffer: a piece of
        // megabytes is neither copied nor given fresh memory.
        json.chop(1);
        // The closing brace is off, and id and ok are always there, so the comma fits:
        // {"id":"A","ok":true} with the text [1] becomes {"id":"A","ok":true,"result":[1]}. The
        // text goes in unchecked and must be valid JSON itself.
        json += R"(,"result":)";
        QByteArray text = std::move(*outcome.resultText);
        text.prepend(json);
        text += '}';
        json = std::move(text);
    }
    // Replaces the whole envelope with valid JSON that has no id, and it is still sealed properly.
    if (fault.kind == Fault::Kind::NotEnvelope)
        json = compact(QJsonObject{{QStringLiteral("ok"), true}});
    const RpcAnswer::Delivery delivery = fault.kind == Fault::Kind::Drop ? RpcAnswer::Delivery::Drop
        : fault.kind == Fault::Kind::Huge                                ? RpcAnswer::Delivery::Huge
                                                                         : RpcAnswer::Delivery::Reply;
    return {200,
            sealReply(json, fault.kind),
            delivery,
            fault.delayMs,
            fault.kind == Fault::Kind::Held ? call.method : QString(),
            {}};
}

// Looks for "<method>-full.json" in the fixture directory, reading it afresh on each call. A name
// that is not plain, a file that cannot be opened and text that is not JSON all give nothing,
// which carryOut turns into the "unknown" refusal.
std::optional<QJsonValue> TestComputer::fixture(const QString &method) const
{
    if (!isPlainName(method))
        return std::nullopt;
    QFile file(m_fixtures + u'/' + method + QStringLiteral("-full.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// An installed handler hides a fixture of the same name; the fixture serves methods that have
// none.
Outcome TestComputer::carryOut(const Call &call)
{
    const auto method = m_methods.constFind(call.method);
    if (method != m_methods.constEnd())
        return method.value()(call);
    if (const auto result = fixture(call.method))
        return Outcome::success(*result);
    return Outcome::refusal(QStringLiteral("This computer doesn't know that method."), QStringLiteral("unknown"));
}

// A method's own queue is asked before the general one, and a call uses a fault from one of them
// only. With both empty it gets a default Fault.
Fault TestComputer::takeFault(const QString &method)
{
    for (const QString &key : {method, QString()}) {
        auto queue = m_faults.find(key);
        if (queue == m_faults.end() || queue->empty())
            continue;
        PendingFault &pending = queue->front();
        const Fault fault = pending.fault;
        // Only positive counts run down: 2 becomes 1 and stays, 1 becomes 0 and leaves the queue.
        if (pending.remaining > 0 && --pending.remaining == 0)
            queue->pop_front();
        return fault;
    }
    return {};
}

// WrongKey and WrongContext are well-formed boxes that must fail to open: one under a key nobody
// holds, the other bound to the request's context where the phone expects the reply's.
QByteArray TestComputer::sealReply(const QByteArray &json, Fault::Kind kind) const
{
    switch (kind) {
    case Fault::Kind::WrongKey:
        return peer::seal(json, randomBytes(32), SealingContext::reply(m_device));
    case Fault::Kind::WrongContext:
        return peer::seal(json, m_key, SealingContext::request(m_device));
    case Fault::Kind::ShortBox:
        // A nonce of 12 and a tag of 16 make 28 bytes, the size of a box around empty text; 27 is
        // one too few.
        return randomBytes(27);
    default:
        return peer::seal(json, m_key, SealingContext::reply(m_device));
    }
}

// Opens the body a second time, for the record alone; answerRpc does its own opening. A body that
// does not open or holds no object is recorded without an envelope.
std::optional<QJsonObject> TestComputer::openEnvelope(const QByteArray &body) const
{
    const std::optional<QByteArray> opened = peer::open(body, m_key, SealingContext::request(m_device));
    if (!opened)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*opened);
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

// Each call makes a cookie with a new number, so it belongs to one reply and must not be kept for
// reuse. serve counts the requests that bring a cookie back.
HeaderList TestComputer::replyHeaders(const QByteArray &contentType)
{
    ++m_cookiesSet;
    return {{"Content-Type", contentType},
            {"Set-Cookie", "kx-visit=" + QByteArray::number(m_cookiesSet) + "; Path=/; Max-Age=3600"}};
}

} // namespace peer
