// The link against the test computer on loopback, the computer in a process of its own as it
// would be a machine of its own (so the whole-process CPU times are the phone side's alone, and
// the phone's process is set up as the program's main() sets it up):
// - a sealed call on a warm session beside a bare libcurl POST of the very same sealed bytes to
//   "/opened", where the computer opens the request and seals its text back as the reply, the
//   same opening and sealing as a call's without reading the call;
// - the same call beside a bare client that also seals: the request's text sealed with libsodium
//   under a fresh nonce, posted with libcurl to "/opened", and the reply opened, each round;
// - a cold call (a new HTTP session and link session that probes its hosts, some of them
//   silent, then calls) beside a bare POST of the same bytes on a new connection to the host
//   that answers.
// Each pair runs in alternating rounds (bench::runPaired). The headline is the phone side's CPU
// ratio; the computer's CPU per call of each side stands beside it, since the wall time holds the
// computer's work too and a call asks more of it ("bench.echo" read and answered) than "/opened".

#include "support/Application.h"
#include "support/BarePost.h"
#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "link/HttpTransport.h"
#include "link/LinkCodec.h"
#include "link/LinkSession.h"
#include "link/SealingContext.h"
#include "platform/LargeBuffers.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <QCoroTask>

#include <sodium.h>

#include <memory>
#include <optional>

namespace {

constexpr double timeout = 5.0;
constexpr int rounds = 25;

void ensureApplication()
{
    static const bool setUp = [] {
        platform::keepLargeBuffers(); // as the program's main() does
        return true;
    }();
    (void)setUp;
    bench::ensureApplication("bench_link");
}

std::unique_ptr<bench::ComputerProcess> computerProcess(const QList<peer::Role> &roles)
{
    ensureApplication();
    return std::make_unique<bench::ComputerProcess>(roles);
}

LinkEndpoint endpointOf(const bench::ComputerProcess &computer)
{
    LinkEndpoint endpoint;
    endpoint.hosts = computer.hosts();
    endpoint.port = computer.port();
    endpoint.device = computer.device();
    return endpoint;
}

// Sets `answered` once the call has returned a result, `ended` either way.
QCoro::Task<void> echo(std::shared_ptr<LinkSession> session, JSONObject params, bool &answered, bool &ended)
{
    try {
        co_await session->call(QStringLiteral("bench.echo"), std::move(params), timeout,
                               QDateTime::currentDateTimeUtc(), CancelToken());
        answered = true;
    } catch (...) {
    }
    ended = true;
}

// One call run to its end; false when it did not return a result. Awaited as the program awaits
// a call, from a coroutine on the running event loop: QCoro::waitFor would run a loop of its own
// for each call and wake it once more to quit it, a cost no call in the program has.
bool callOnce(const std::shared_ptr<LinkSession> &session, const JSONObject &params)
{
    bool answered = false;
    bool ended = false;
    QCoro::Task<void> call = echo(session, params, answered, ended);
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return answered;
}

// The last sealed request the computer received; recording stops after it.
std::optional<QByteArray> lastSealedRequest(bench::ComputerProcess &computer)
{
    const std::optional<QByteArray> sealed = computer.lastBody("/rpc");
    if (!sealed || !computer.tell("recording off"))
        return std::nullopt;
    return sealed;
}

// A call on a warm session beside the bare side that `makeBare` makes from the computer and the
// call's sealed request, in alternating rounds. The argument is the size of the call's one
// parameter, about the size of the sealed request: a payload made as UTF-8, as a file's piece is,
// and so held (JSONValue::Utf8) up to the writer.
template<class MakeBare>
void pairWarmCall(benchmark::State &state, MakeBare makeBare)
{
    const auto computer = computerProcess({peer::Role::Computer});
    if (!computer->started())
        return state.SkipWithError("no test computer");
    const auto session = std::make_shared<LinkSession>(endpointOf(*computer), computer->key(),
                                                       std::make_shared<HttpTransport>(HttpTransport::makeSession()),
                                                       computer->host(0));
    const JSONObject params{{QStringLiteral("text"), JSONValue::Utf8{QByteArray(state.range(0), 'p')}}};
    if (!callOnce(session, params))
        return state.SkipWithError("the call failed");
    const std::optional<QByteArray> sealed = lastSealedRequest(*computer);
    if (!sealed)
        return state.SkipWithError("no sealed request");
    const auto bare = makeBare(*computer, *sealed);

    bench::runPaired(
        state, [&] { return callOnce(session, params); }, [&] { return bare->post(); }, 20,
        [&] { return computer->cpuUs(); });
}

// Beside a bare POST of the very same sealed bytes.
void sealedCall(benchmark::State &state)
{
    pairWarmCall(state, [](const bench::ComputerProcess &computer, const QByteArray &sealed) {
        return std::make_unique<bench::BarePost>(computer.port(), computer.device(), computer.host(0), "/opened",
                                                 sealed, sealed.size());
    });
}

// A bare client that seals: `text` sealed with libsodium's ChaCha20-Poly1305 under a fresh nonce
// and the request's associated data, posted, and the reply opened, as a client with no event loop
// and no JSON would make the same exchange.
class BareSealedPost
{
public:
    BareSealedPost(const bench::ComputerProcess &computer, QByteArray text)
        : m_post(computer.port(), computer.device(), computer.host(0), "/opened", {}, -1)
        , m_text(std::move(text))
        , m_key(computer.key())
        , m_request(SealingContext::request(computer.device()))
        , m_reply(SealingContext::reply(computer.device()))
    {
    }

    bool post()
    {
        QByteArray box(LinkCodec::nonceSize + m_text.size() + LinkCodec::tagSize, Qt::Uninitialized);
        auto *bytes = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(bytes, LinkCodec::nonceSize);
        unsigned long long sealedSize = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(bytes + LinkCodec::nonceSize, &sealedSize, bytesOf(m_text),
                                                  m_text.size(), bytesOf(m_request), m_request.size(), nullptr, bytes,
                                                  bytesOf(m_key));
        m_post.setBody(std::move(box));
        if (!m_post.post())
            return false;
        const QByteArray &reply = m_post.reply();
        if (reply.size() < LinkCodec::nonceSize + LinkCodec::tagSize)
            return false;
        m_opened.resize(reply.size() - LinkCodec::nonceSize - LinkCodec::tagSize);
        unsigned long long openedSize = 0;
        const auto *sealed = bytesOf(reply);
        return crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(m_opened.data()),
                                                         &openedSize, nullptr, sealed + LinkCodec::nonceSize,
                                                         reply.size() - LinkCodec::nonceSize, bytesOf(m_reply),
                                                         m_reply.size(), sealed, bytesOf(m_key))
            == 0;
    }

private:
    static const unsigned char *bytesOf(const QByteArray &bytes)
    {
        return reinterpret_cast<const unsigned char *>(bytes.constData());
    }

    bench::BarePost m_post;
    QByteArray m_text;
    QByteArray m_key;
    QByteArray m_request;
    QByteArray m_reply;
    QByteArray m_opened;
};

// The sealed call again, beside a bare client that seals and opens too: what the event loop, the
// JSON and the session's bookkeeping add to the floor of the exchange.
void sealedCallVsSealing(benchmark::State &state)
{
    pairWarmCall(state, [](const bench::ComputerProcess &computer, const QByteArray &sealed) {
        return std::make_unique<BareSealedPost>(
            computer, LinkCodec::open(sealed, computer.key(), SealingContext::request(computer.device())));
    });
}

// From cold: a new transport and session probe the hosts, then call; the argument is the number
// of silent hosts listed before the one that answers.
void coldCall(benchmark::State &state)
{
    QList<peer::Role> roles(state.range(0), peer::Role::BlackHole);
    roles.append(peer::Role::Computer);
    const auto computer = computerProcess(roles);
    if (!computer->started())
        return state.SkipWithError("no test computer");
    const LinkEndpoint endpoint = endpointOf(*computer);
    const JSONObject params{{QStringLiteral("text"), QStringLiteral("cold")}};
    const auto cold = [&] {
        const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
        return callOnce(std::make_shared<LinkSession>(endpoint, computer->key(), transport), params);
    };
    if (!cold())
        return state.SkipWithError("the call failed");
    const std::optional<QByteArray> sealed = lastSealedRequest(*computer);
    if (!sealed)
        return state.SkipWithError("no sealed request");
    const QString answering = computer->hosts().last();

    bench::runPaired(
        state, cold,
        [&] {
            return bench::BarePost(computer->port(), computer->device(), answering, "/opened", *sealed, sealed->size())
                .post();
        },
        20, [&] { return computer->cpuUs(); });
}

// The warm pairs' parameter sizes, from a small call to a file's piece.
void warmSizes(benchmark::internal::Benchmark *pair)
{
    pair->Arg(256)->Arg(8 << 10)->Arg(64 << 10)->Arg(1 << 20)->Iterations(rounds)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(sealedCall)->Apply(warmSizes);
BENCHMARK(sealedCallVsSealing)->Apply(warmSizes);
BENCHMARK(coldCall)->Arg(3)->Iterations(rounds)->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
