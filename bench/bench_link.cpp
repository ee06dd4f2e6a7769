// The link against the test computer on loopback, the computer on a thread of its own as it
// would be a machine of its own (so the CPU times are the phone side's alone):
// - a sealed call on a warm session beside a bare libcurl POST of the very same bytes;
// - a cold call (a new HTTP session and link session that probes its hosts, some of them
//   silent, then calls) beside a bare POST of the same bytes on a new connection to the host
//   that answers.
// Each pair runs in alternating rounds (bench::runPaired).

#include "TestComputer.h"
#include "link/HttpTransport.h"
#include "link/LinkSession.h"
#include "support/BarePost.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/RemoteComputer.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace {

constexpr double timeout = 5.0;
constexpr int rounds = 25;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_link";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// "bench.echo" answers its parameters, "/plain" its body back with the headers "/rpc" has.
void addEcho(peer::TestComputer &computer)
{
    computer.handle(QStringLiteral("bench.echo"),
                    [](const peer::Call &call) { return peer::Outcome::success(call.params); });
    computer.route("/plain", [&computer](const peer::HttpRequest &request, peer::HttpResponder responder) {
        responder.reply(200, request.body, computer.replyHeaders("application/octet-stream"));
    });
}

std::unique_ptr<bench::RemoteComputer> remoteComputer(const QList<peer::Role> &roles)
{
    ensureApplication();
    return std::make_unique<bench::RemoteComputer>(roles, addEcho);
}

LinkEndpoint endpointOf(const peer::TestComputer &computer)
{
    LinkEndpoint endpoint;
    endpoint.hosts = computer.hosts();
    endpoint.port = computer.port();
    endpoint.device = computer.device();
    return endpoint;
}

QCoro::Task<bool> echo(std::shared_ptr<LinkSession> session, JSONObject params)
{
    try {
        co_await session->call(QStringLiteral("bench.echo"), std::move(params), timeout,
                               QDateTime::currentDateTimeUtc(), CancelToken());
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// One call run to its end; false when it did not return a result.
bool callOnce(const std::shared_ptr<LinkSession> &session, const JSONObject &params)
{
    return QCoro::waitFor(echo(session, params));
}

// The last sealed request the computer received; recording stops after it.
QByteArray lastSealedRequest(bench::RemoteComputer &remote)
{
    QByteArray sealed;
    remote.inside([&sealed](peer::TestComputer &computer) {
        sealed = computer.requests("/rpc").last().http.body;
        computer.setRecording(false);
    });
    return sealed;
}

// The argument is the size of the call's one parameter, about the size of the sealed request.
void sealedCall(benchmark::State &state)
{
    const auto remote = remoteComputer({peer::Role::Computer});
    if (!remote->started())
        return state.SkipWithError("no loopback port");
    const peer::TestComputer &computer = remote->computer();
    const auto session = std::make_shared<LinkSession>(endpointOf(computer), computer.key(),
                                                       std::make_shared<HttpTransport>(HttpTransport::makeSession()),
                                                       computer.host(0));
    const JSONObject params{{QStringLiteral("text"), QString(int(state.range(0)), u'p')}};
    if (!callOnce(session, params))
        return state.SkipWithError("the call failed");
    const QByteArray sealed = lastSealedRequest(*remote);
    bench::BarePost bare(computer, computer.host(0), "/plain", sealed, sealed.size());

    bench::runPaired(
        state, [&] { return callOnce(session, params); }, [&] { return bare.post(); });
}

// From cold: a new transport and session probe the hosts, then call; the argument is the number
// of silent hosts listed before the one that answers.
void coldCall(benchmark::State &state)
{
    QList<peer::Role> roles(state.range(0), peer::Role::BlackHole);
    roles.append(peer::Role::Computer);
    const auto remote = remoteComputer(roles);
    if (!remote->started())
        return state.SkipWithError("no loopback port");
    const peer::TestComputer &computer = remote->computer();
    const LinkEndpoint endpoint = endpointOf(computer);
    const JSONObject params{{QStringLiteral("text"), QStringLiteral("cold")}};
    const auto cold = [&] {
        const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
        return callOnce(std::make_shared<LinkSession>(endpoint, computer.key(), transport), params);
    };
    if (!cold())
        return state.SkipWithError("the call failed");
    const QByteArray sealed = lastSealedRequest(*remote);
    const QString answering = computer.hosts().last();

    bench::runPaired(state, cold,
                     [&] { return bench::BarePost(computer, answering, "/plain", sealed, sealed.size()).post(); });
}

} // namespace

BENCHMARK(sealedCall)
    ->Arg(256)
    ->Arg(8 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Iterations(rounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(coldCall)->Arg(3)->Iterations(rounds)->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
