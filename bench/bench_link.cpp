// The link session against the test computer on loopback: what sealing and the session add to
// one HTTP exchange, and what the dead hosts of a cold probe cost.

#include "TestComputer.h"
#include "link/HttpTransport.h"
#include "link/LinkSession.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include <QCoroNetworkReply>

namespace {

constexpr double timeout = 5.0;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_link";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// The test computer with "bench.echo", which answers its parameters.
std::unique_ptr<peer::TestComputer> startComputer(const QList<peer::Role> &roles)
{
    ensureApplication();
    auto computer = std::make_unique<peer::TestComputer>();
    computer->handle(QStringLiteral("bench.echo"),
                     [](const peer::Call &call) { return peer::Outcome::success(call.params); });
    // Answers as "/rpc" does, headers and all (Qt reads reply headers a byte at a time).
    peer::TestComputer *target = computer.get();
    computer->route("/plain", [target](const peer::HttpRequest &request, peer::HttpResponder responder) {
        responder.reply(200, request.body, target->replyHeaders("application/octet-stream"));
    });
    return computer->start(roles) ? std::move(computer) : nullptr;
}

LinkEndpoint endpointOf(const peer::TestComputer &computer, QList<QString> hosts)
{
    LinkEndpoint endpoint;
    endpoint.hosts = std::move(hosts);
    endpoint.port = computer.port();
    endpoint.device = computer.device();
    return endpoint;
}

JSONObject paramsOf(benchmark::State &state)
{
    return {{QStringLiteral("text"), QString(int(state.range(0)), u'p')}};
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

QCoro::Task<bool> plainPost(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray body)
{
    QNetworkReply *reply = manager->post(request, body);
    co_await reply;
    reply->deleteLater(); // it is still finishing
    co_return reply->error() == QNetworkReply::NoError && reply->readAll().size() == body.size();
}

void warmCall(benchmark::State &state)
{
    const auto computer = startComputer({peer::Role::Computer});
    if (!computer)
        return state.SkipWithError("no loopback port");
    computer->setRecording(false);
    const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    const auto session = std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()), computer->key(),
                                                       transport, computer->host(0));
    const JSONObject params = paramsOf(state);
    if (!callOnce(session, params))
        return state.SkipWithError("the call failed");
    for (auto _ : state)
        if (!callOnce(session, params))
            return state.SkipWithError("the call failed");
}

// The same exchange without the link: a bare POST of the sealed request's size, echoed back.
void warmCallBaseline(benchmark::State &state)
{
    const auto computer = startComputer({peer::Role::Computer});
    if (!computer)
        return state.SkipWithError("no loopback port");
    const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    const auto session = std::make_shared<LinkSession>(endpointOf(*computer, computer->hosts()), computer->key(),
                                                       transport, computer->host(0));
    if (!callOnce(session, paramsOf(state)))
        return state.SkipWithError("the call failed");
    const QByteArray body(computer->requests("/rpc").last().http.body.size(), 's');
    computer->setRecording(false);

    QNetworkAccessManager plain;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2/plain").arg(computer->host(0)).arg(computer->port())));
    request.setRawHeader("X-KX-Device", computer->device().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    for (auto _ : state)
        if (!QCoro::waitFor(plainPost(&plain, request, body)))
            return state.SkipWithError("the post failed");
}

// From cold: a new session probes its hosts, then calls; `blackHoles` silent hosts are listed
// before the one that answers.
void runColdCall(benchmark::State &state, qsizetype blackHoles)
{
    QList<peer::Role> roles(blackHoles, peer::Role::BlackHole);
    roles.append(peer::Role::Computer);
    const auto computer = startComputer(roles);
    if (!computer)
        return state.SkipWithError("no loopback port");
    computer->setRecording(false);
    const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    const LinkEndpoint endpoint = endpointOf(*computer, computer->hosts());
    const JSONObject params{{QStringLiteral("text"), QStringLiteral("cold")}};
    for (auto _ : state) {
        const auto session = std::make_shared<LinkSession>(endpoint, computer->key(), transport);
        if (!callOnce(session, params))
            return state.SkipWithError("the call failed");
    }
}

// The argument is the number of black holes.
void coldCall(benchmark::State &state)
{
    runColdCall(state, state.range(0));
}

// The answering host alone; the argument names the run it is compared with.
void coldCallBaseline(benchmark::State &state)
{
    runColdCall(state, 0);
}

} // namespace

// Parameter sizes. Past about 16 KiB Qt writes a request's head and body apart, and on loopback
// Nagle's rule meets the server's delayed ACK: both sides of the ratio then wait some 40 ms.
void sizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t size : {256, 8 << 10, 64 << 10})
        b->Arg(size);
    b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(warmCall)->Name("warmCall")->Apply(sizes);
BENCHMARK(warmCallBaseline)->Name("warmCall.baseline")->Apply(sizes);
BENCHMARK(coldCall)->Name("coldCall")->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(coldCallBaseline)->Name("coldCall.baseline")->Arg(3)->UseRealTime()->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
