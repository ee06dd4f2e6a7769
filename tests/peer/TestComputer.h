#pragma once

#include "Area.h"
#include "HttpServer.h"
#include "PeerCrypto.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace peer {

// What one loopback address of the test computer does.
enum class Role {
    Computer,     // answers "/hello" as Kestrel and "/rpc" as the paired computer
    OtherProgram, // answers "/hello" with another program's identity; no "/rpc"
    Nothing,      // nothing listens: connections are refused
    BlackHole,    // accepts and reads, never answers
    Slow,         // the computer, answering everything after the slow delay
    NotHttp,      // answers every request with bytes that are not HTTP, then closes
};

// One method call as the computer read it from an opened request.
struct Call
{
    // Strings in params of at least this many bytes are long.
    static constexpr qsizetype longText = 64 * 1024;

    QString id;
    double ts = 0;
    QString method;
    QJsonObject params; // every member, but the long strings of a method that takes them apart
    // The long strings of params by name, as their UTF-8, for a method handled with
    // TestComputer::LongTexts::Apart: a piece of a file in base64 is megabytes.
    QHash<QString, QByteArray> longTexts;
};

// What a method answers: its result, or a refusal.
struct Outcome
{
    bool ok = true;
    std::optional<QJsonValue> result; // left out of the reply when absent
    std::optional<QString> error;
    std::optional<QString> code;
    // The result as compact JSON text, in place of `result`: a piece of megabytes is written
    // straight into the reply.
    std::optional<QByteArray> resultText;
    // Set by a method that has nothing new yet: the answer is held as a held fault's is, and made
    // by this when `TestComputer::release` lets it go.
    std::function<Outcome()> whenReleased;

    static Outcome success(QJsonValue result) { return {true, std::move(result), {}, {}, {}, {}}; }
    static Outcome successText(QByteArray json) { return {true, {}, {}, {}, std::move(json), {}}; }
    // ok, with no "result" member at all.
    static Outcome noResult() { return {true, {}, {}, {}, {}, {}}; }
    static Outcome refusal(std::optional<QString> error, std::optional<QString> code = {})
    {
        return {false, {}, std::move(error), std::move(code), {}, {}};
    }
    static Outcome heldUntilRelease(std::function<Outcome()> make) { return {true, {}, {}, {}, {}, std::move(make)}; }
};

using Method = std::function<Outcome(const Call &)>;

// A reply that is not the method's well-formed answer. Every kind but Status carries the call out.
struct Fault
{
    enum class Kind {
        None,
        Status,       // answers `status` with a plain body; the call is not carried out
        WrongKey,     // seals the reply under another key
        WrongContext, // seals the reply under the request direction
        ShortBox,     // a 27-byte body, too short to be a sealed box
        OtherId,      // answers as if to another request
        NotEnvelope,  // seals JSON that is not a reply envelope
        Drop,         // closes the connection without an answer
        Huge,         // announces a body of 1 GiB, sends a little of it and stays open
        Held,         // the well-formed answer, kept until `TestComputer::release` lets it go
    };
    Kind kind = Kind::None;
    int status = 0;
    int delayMs = 0; // waits this long before answering (any kind, None included)

    static Fault of(Kind kind) { return {kind, 0, 0}; }
    static Fault withStatus(int status) { return {Kind::Status, status, 0}; }
    static Fault delay(int ms) { return {Kind::None, 0, ms}; }
    static Fault hold() { return of(Kind::Held); }
};

// The computer's answer to one sealed request, before it becomes HTTP (another service, such
// as a relay, may carry it instead).
struct RpcAnswer
{
    enum class Delivery {
        Reply, // `status` and `body`
        Drop,  // no answer: the connection closes
        Huge,  // a reply announcing far more body than any client takes
    };
    int status = 200;
    QByteArray body;
    Delivery delivery = Delivery::Reply;
    int delayMs = 0;
    QString heldFor; // the method whose held answer this is; empty when it goes out at once
    std::function<RpcAnswer()> madeOnRelease; // for an answer held until it has something new
};

struct Recorded
{
    HttpRequest http;
    int host = 0; // index into TestComputer::hosts()
    std::optional<QJsonObject> envelope; // the opened request of a "/rpc", when it opens
};

// The Kestrel computer on loopback, for tests and benchmarks. Each role gets an address of its
// own (127.0.0.1, 127.0.0.2, ...), all on one port. It is paired with one device and key, keeps
// the ids it has answered and refuses a repeat with code "duplicate". Main thread only.
class TestComputer : public QObject
{
    Q_OBJECT

public:
    // A fresh pairing: a random 32-byte key and device identifier.
    explicit TestComputer(QObject *parent = nullptr);
    ~TestComputer() override;

    // Listens with one port on an address per role, in order. With `port` 0 a free port is
    // chosen on the first address and taken on all (tried again when another address has it).
    bool start(const QList<Role> &roles, quint16 port = 0);
    quint16 port() const { return m_port; }
    QList<QString> hosts() const;
    QString host(int index) const;
    QList<QString> hostsWith(Role role) const;

    const QByteArray &key() const { return m_key; }
    const QString &device() const { return m_device; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    void setSlowDelay(int ms) { m_slowMs = ms; }

    // A method of the computer. Methods without one answer the fixture "<method>-full.json"
    // when there is one, and are refused with code "unknown" otherwise. Where its long strings go:
    enum class LongTexts {
        InParams, // in Call::params, as every other member
        Apart,    // in Call::longTexts, as their UTF-8 (a piece of a file, read straight from its bytes)
    };
    void handle(const QString &method, Method handler, LongTexts longTexts = LongTexts::InParams);
    // The area of type `A` (areas/<Name>Area.h), to read or set the state behind its methods.
    template<class A>
    A &area();
    // The result in "<method>-full.json", when there is one.
    std::optional<QJsonValue> fixture(const QString &method) const;
    void answer(const QString &method, const Outcome &outcome);
    // The next `times` calls of `method` (every method when empty; -1 for all calls) meet `fault`.
    void fault(const QString &method, Fault fault, int times = 1);
    // Sends the answers held for `method` (for every method when empty), oldest first, as a
    // test or a later call's handler decides; returns how many went out.
    int release(const QString &method = {});
    // Answers held and not yet released.
    int heldAnswers() const;
    // A further HTTP route on the computer's addresses (beside "/hello" and "/rpc").
    void route(const QByteArray &path, HttpServer::Handler handler);
    // A route for every path that begins with `prefix` (a query or a tile's numbers after it),
    // for paths no exact route takes.
    void routeUnder(const QByteArray &prefix, HttpServer::Handler handler);

    RpcAnswer answerRpc(const QByteArray &device, const QByteArray &body);
    // The headers of every reply the computer sends: the content type and a fresh cookie. For
    // further routes that should answer alike.
    HeaderList replyHeaders(const QByteArray &contentType);

    // Every request that arrived, in order, on any address.
    const QList<Recorded> &requests() const { return m_records; }
    QList<Recorded> requests(QByteArrayView path) const;
    // The calls of `method` (of every method when empty) in the requests that opened, in order,
    // repeats and faulted calls included.
    QList<Call> calls(const QString &method = {}) const;
    void clearRecords() { m_records.clear(); }
    // Benchmarks switch recording off so that it does not grow without end.
    void setRecording(bool on) { m_recording = on; }
    // Forgets the ids of the calls answered so far: a benchmark posts the same sealed calls round
    // after round, and each is to be carried out again rather than answered as a repeat.
    void forgetAnswered() { m_answered.clear(); }
    // Cookies set by replies, and requests that carried a cookie back.
    int cookiesSet() const { return m_cookiesSet; }
    int cookiesReturned() const { return m_cookiesReturned; }
    // Connections open at the address of `host`.
    int openConnections(int host) const;

    QString pairingCode(CodeStyle style = CodeStyle::UrlSafe) const;

private:
    struct PendingFault
    {
        Fault fault;
        int remaining; // -1: without end
    };
    struct HeldAnswer
    {
        RpcAnswer answer;
        HttpResponder responder;
    };

    // Binds the hosts whose role is Nothing at the port; false when one is taken at a port it chose.
    bool holdRefusingHosts(bool chosenPort);
    // Installs every area the computer has (written from the list in CMakeLists.txt).
    void installAreas();
    template<class A>
    void add();
    void serve(int host, const HttpRequest &request, const HttpResponder &responder);
    void serveComputer(const HttpRequest &request, const HttpResponder &responder);
    void send(const RpcAnswer &answer, const HttpResponder &responder);
    std::optional<QJsonObject> openEnvelope(const QByteArray &body) const;
    Fault takeFault(const QString &method);
    Outcome carryOut(const Call &call);
    RpcAnswer reply(const Call &call, const Fault &fault, Outcome outcome) const;
    QByteArray sealReply(const QByteArray &json, Fault::Kind kind) const;

    QByteArray m_key;
    QString m_device;
    QString m_name = QStringLiteral("Test Computer");
    int m_slowMs = 400;
    QString m_fixtures;
    std::vector<std::unique_ptr<Area>> m_areas;

    QList<Role> m_roles;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<HttpServer>> m_servers; // one per role; none for Nothing
    std::vector<std::unique_ptr<QTcpSocket>> m_refusing; // one per Nothing, bound and never listening

    QHash<QString, Method> m_methods;
    QSet<QString> m_longTextsApart; // methods handled with LongTexts::Apart
    QHash<QString, std::deque<PendingFault>> m_faults;
    QList<HeldAnswer> m_held; // in the order they were held
    QHash<QByteArray, HttpServer::Handler> m_routes;
    QList<std::pair<QByteArray, HttpServer::Handler>> m_prefixRoutes;
    QSet<QString> m_answered;

    QList<Recorded> m_records;
    bool m_recording = true;
    int m_cookiesReturned = 0;
    int m_cookiesSet = 0;
};

template<class A>
A &TestComputer::area()
{
    for (const auto &area : m_areas)
        if (auto *found = dynamic_cast<A *>(area.get()))
            return *found;
    qFatal("the test computer has no such area");
}

template<class A>
void TestComputer::add()
{
    m_areas.push_back(std::make_unique<A>());
    m_areas.back()->install(*this);
}

} // namespace peer
