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
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QThread>

#include <curl/curl.h>

#include <functional>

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

// The test computer on its own thread, with "bench.echo" (answers its parameters) and "/plain"
// (answers its body back with the headers "/rpc" has).
class RemoteComputer
{
public:
    explicit RemoteComputer(const QList<peer::Role> &roles)
    {
        ensureApplication();
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        inside([this, roles](peer::TestComputer &) { m_started = m_computer->start(roles); });
    }

    ~RemoteComputer()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_computer; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool started() const { return m_started; }
    // What is fixed once it has started may be read from here.
    const peer::TestComputer &computer() const { return *m_computer; }

    // Runs `work` on the computer's thread and waits for it.
    void inside(const std::function<void(peer::TestComputer &)> &work)
    {
        QMetaObject::invokeMethod(
            &m_anchor,
            [this, &work] {
                if (!m_computer)
                    m_computer = makeComputer();
                work(*m_computer);
            },
            Qt::BlockingQueuedConnection);
    }

private:
    static peer::TestComputer *makeComputer()
    {
        auto *computer = new peer::TestComputer;
        computer->handle(QStringLiteral("bench.echo"),
                         [](const peer::Call &call) { return peer::Outcome::success(call.params); });
        computer->route("/plain", [computer](const peer::HttpRequest &request, peer::HttpResponder responder) {
            responder.reply(200, request.body, computer->replyHeaders("application/octet-stream"));
        });
        return computer;
    }

    QThread m_thread;
    QObject m_anchor;
    peer::TestComputer *m_computer = nullptr;
    bool m_started = false;
};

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
QByteArray lastSealedRequest(RemoteComputer &remote)
{
    QByteArray sealed;
    remote.inside([&sealed](peer::TestComputer &computer) {
        sealed = computer.requests("/rpc").last().http.body;
        computer.setRecording(false);
    });
    return sealed;
}

size_t collect(char *data, size_t size, size_t count, void *body)
{
    static_cast<QByteArray *>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// A bare libcurl POST to "/plain" with the headers of a sealed request, on a blocking easy handle
// that keeps its connection from one post to the next.
class BarePost
{
public:
    BarePost(const peer::TestComputer &computer, const QString &host, QByteArray body)
        : m_easy(curl_easy_init()), m_body(std::move(body))
    {
        m_url = QStringLiteral("http://%1:%2/plain").arg(host).arg(computer.port()).toUtf8();
        m_headers = curl_slist_append(m_headers, ("X-KX-Device: " + computer.device()).toUtf8().constData());
        m_headers = curl_slist_append(m_headers, "Content-Type: application/octet-stream");
        m_headers = curl_slist_append(m_headers, "Expect:"); // else a 1 MiB body waits for "100 Continue"
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.constData());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_reply);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    }
    ~BarePost()
    {
        curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headers);
    }
    BarePost(const BarePost &) = delete;
    BarePost &operator=(const BarePost &) = delete;

    bool post()
    {
        m_reply.clear();
        long status = 0;
        const bool sent = curl_easy_perform(m_easy) == CURLE_OK;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return sent && status == 200 && m_reply.size() == m_body.size();
    }

private:
    CURL *m_easy;
    curl_slist *m_headers = nullptr;
    QByteArray m_url;
    QByteArray m_body;
    QByteArray m_reply;
};

// The argument is the size of the call's one parameter, about the size of the sealed request.
void sealedCall(benchmark::State &state)
{
    RemoteComputer remote({peer::Role::Computer});
    if (!remote.started())
        return state.SkipWithError("no loopback port");
    const peer::TestComputer &computer = remote.computer();
    const auto session = std::make_shared<LinkSession>(endpointOf(computer), computer.key(),
                                                       std::make_shared<HttpTransport>(HttpTransport::makeSession()),
                                                       computer.host(0));
    const JSONObject params{{QStringLiteral("text"), QString(int(state.range(0)), u'p')}};
    if (!callOnce(session, params))
        return state.SkipWithError("the call failed");
    BarePost bare(computer, computer.host(0), lastSealedRequest(remote));

    bench::runPaired(
        state, [&] { return callOnce(session, params); }, [&] { return bare.post(); });
}

// From cold: a new transport and session probe the hosts, then call; the argument is the number
// of silent hosts listed before the one that answers.
void coldCall(benchmark::State &state)
{
    QList<peer::Role> roles(state.range(0), peer::Role::BlackHole);
    roles.append(peer::Role::Computer);
    RemoteComputer remote(roles);
    if (!remote.started())
        return state.SkipWithError("no loopback port");
    const peer::TestComputer &computer = remote.computer();
    const LinkEndpoint endpoint = endpointOf(computer);
    const JSONObject params{{QStringLiteral("text"), QStringLiteral("cold")}};
    const auto cold = [&] {
        const auto transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
        return callOnce(std::make_shared<LinkSession>(endpoint, computer.key(), transport), params);
    };
    if (!cold())
        return state.SkipWithError("the call failed");
    const QByteArray sealed = lastSealedRequest(remote);
    const QString answering = computer.hosts().last();

    bench::runPaired(state, cold, [&] { return BarePost(computer, answering, sealed).post(); });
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
