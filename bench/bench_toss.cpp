// Toss against the test computer on loopback, the computer in a process of its own that keeps its
// large buffers as the phone does (it hashes and drops what it receives, and makes what it offers
// piece by piece), 64 MiB at pieces of 64 KiB, 256 KiB and 1 MiB; the benchmark's process is the
// phone's, set up as the program's main() sets it up, and its CPU is that of every thread:
// - upload: the upload routine TossSender's run uses (toss::sendFile through the program's
//   LinkClient), beside
//   - the protocol's floor ("Floor"): the upload's own calls, "toss.begin", every "toss.chunk" and
//     "toss.end", sealed beforehand as the link seals them and posted one by one with bare libcurl
//     to the computer's "/rpc", each answered before the next goes; the computer opens, reads and
//     carries out each as it does ours, so its work is on both sides;
//   - the same pieces posted to a route that does nothing with them ("SinkPosts": the transport
//     alone), and the bare whole-file transfer, one POST of the file's bytes ("WholePost");
//   - the bare work on the bytes on one thread: SHA-256, base64 and sealing ("Work");
// - download: TossReceiver::accept of an offer, beside the floor (every "toss.fetch" sealed
//   beforehand, posted one by one and served by the computer as ours are), POSTs answered in turn
//   by the file's pieces sealed beforehand, one POST answered by the file's bytes, and the bare
//   work: opening, base64 decoding, SHA-256 and writing;
// - each stage of that work on its own, in bytes of the file per second (where the time goes);
// - phone-side peak memory of TossSender's run and of a download at 64 and 512 MiB: the growth of
//   the phone's process's peak resident size over the run.
// - Pitchbox: ShareModel::send() of one file over the share program's own link beside the floor,
//   from the share (its intake's copy into the working folder included) and the send alone (the
//   file taken beforehand, as the share sheet takes it before the user taps Send); the intake
//   beside the kernel's bare copy of the file; and the send's peak memory at 64 and 512 MiB;
// Pairs run in alternating rounds (bench::runPaired), the computer's CPU per run of each side
// beside them; "share" is the upload's or download's throughput as a part of its baseline's, the
// median of the rounds with its range ("cpu_share": the phone process's CPU, the same way).
// "stall ms" is the longest the main thread went without turning its event loop; against the
// work, "computer ms" is the computer's CPU time over one more run of "run ms".

#include "../tests/support/MemorySecretStore.h"
#include "PeerCrypto.h"
#include "TestComputer.h"
#include "areas/TossArea.h"
#include "support/BarePost.h"
#include "support/ComputerProcess.h"
#include "support/PairedRuns.h"
#include "support/PeakMemory.h"
#include "support/RatioReporter.h"
#include "support/SealedCall.h"
#include "support/StallWatch.h"

#include "client/LinkClient.h"
#include "link/LinkCodec.h"
#include "link/LinkFailure.h"
#include "link/SealingContext.h"
#include "link/SharedPairing.h"
#include "platform/LargeBuffers.h"
#include "share/ShareModel.h"
#include "toss/TossCaller.h"
#include "toss/TossReceiver.h"
#include "toss/TossSender.h"
#include "upload/TossUpload.h"
#include "wire/LinkEnvelope.h"
#include "json/JSONValue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 fileSize = 64 * MiB;
constexpr int rounds = 5;
const QString offerId = QStringLiteral("bench-offer");

QTemporaryDir &home()
{
    static QTemporaryDir folder;
    return folder;
}

void ensureApplication()
{
    static bool made = [] {
        // The process as the program's main() sets it up.
        platform::keepLargeBuffers();
        const QByteArray path = home().path().toUtf8();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/config");
        qputenv("XDG_CACHE_HOME", path + "/cache");
        qputenv("XDG_DATA_HOME", path + "/data");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void)made;
    static int argc = 1;
    static char name[] = "bench_toss";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

QByteArray patterned(qint64 offset, qint64 size)
{
    return peer::TossArea::pattern(offset, size);
}

// A file of patterned bytes, written a piece at a time.
QString makeFile(const QString &name, qint64 size)
{
    const QString path = home().path() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    for (qint64 at = 0; at < size; at += MiB)
        if (file.write(patterned(at, std::min(MiB, size - at))) < 0)
            return {};
    return path;
}

QString digestOfPattern(qint64 size)
{
    toss::Sha256 hash;
    for (qint64 at = 0; at < size; at += MiB)
        hash.add(patterned(at, std::min(MiB, size - at)));
    return hash.hex();
}

QCoro::Task<bool> succeeds(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// The body of a sealed request carrying the file's bytes from `at` in base64, as the link makes it.
QByteArray sealedPiece(QByteArrayView key, qint64 at, qint64 piece)
{
    LinkRequest request;
    request.id = QStringLiteral("00000000-0000-0000-0000-000000000000");
    request.method = QStringLiteral("toss.chunk");
    JSONObject params;
    params.insert_or_assign(QStringLiteral("id"), JSONValue(QStringLiteral("upload-1")));
    params.insert_or_assign(QStringLiteral("index"), JSONValue(double(at / piece)));
    params.insert_or_assign(QStringLiteral("data"), JSONValue(QString::fromLatin1(patterned(at, piece).toBase64())));
    request.params = JSONValue(params);
    return LinkCodec::seal(wire::encode(request), key, "bench");
}

// The file's pieces sealed so, made beforehand: the protocol's floor is posting them one by one.
QList<QByteArray> sealedPieces(QByteArrayView key, qint64 piece)
{
    QList<QByteArray> pieces;
    for (qint64 at = 0; at < fileSize; at += piece)
        pieces << sealedPiece(key, at, std::min(piece, fileSize - at));
    return pieces;
}

JSONObject paramsOf(std::initializer_list<std::pair<const char *, JSONValue>> members)
{
    JSONObject params;
    for (const auto &[name, value] : members)
        params.insert_or_assign(QString::fromLatin1(name), value);
    return params;
}

const QString floorId = QStringLiteral("floor-upload");

// The upload's calls, sealed beforehand: "toss.begin", each "toss.chunk" of the file and
// "toss.end" with its digest, for a computer that names every upload `floorId`.
QList<QByteArray> uploadCalls(const bench::ComputerProcess &computer, qint64 chunk)
{
    QList<QByteArray> calls{bench::sealedCall(computer, QStringLiteral("toss.begin"),
                                              paramsOf({{"name", JSONValue(QStringLiteral("bench.bin"))},
                                                        {"kind", JSONValue(QStringLiteral("file"))},
                                                        {"size", JSONValue(double(fileSize))}}))};
    for (qint64 at = 0; at < fileSize; at += chunk) {
        const QByteArray piece = patterned(at, std::min(chunk, fileSize - at));
        calls << bench::sealedCall(computer, QStringLiteral("toss.chunk"),
                                   paramsOf({{"id", JSONValue(floorId)},
                                             {"index", JSONValue(double(at / chunk))},
                                             {"data", JSONValue(JSONValue::Utf8{wire::toBase64(piece)})}}));
    }
    calls << bench::sealedCall(computer, QStringLiteral("toss.end"),
                               paramsOf(
                                   {{"id", JSONValue(floorId)}, {"sha256", JSONValue(digestOfPattern(fileSize))}}));
    return calls;
}

// The download's calls, sealed beforehand: a "toss.fetch" of each piece of the offer.
QList<QByteArray> fetchCalls(const bench::ComputerProcess &computer, qint64 chunk)
{
    QList<QByteArray> calls;
    for (qint64 index = 0; index * chunk < fileSize; ++index)
        calls << bench::sealedCall(computer, QStringLiteral("toss.fetch"),
                                   paramsOf({{"id", JSONValue(offerId)}, {"index", JSONValue(double(index))}}));
    return calls;
}

// The protocol's floor: a transfer's own calls, sealed beforehand, posted one by one with bare
// libcurl to the computer's "/rpc", each answered before the next goes, as the Parts of the
// protocol have them. The computer opens, reads and carries out each as it does ours; the phone's
// side only posts and takes the answers in. The computer answers a call's id once, so before each
// run it is told to forget the ids (one command line on its pipe, tens of microseconds beside a
// run of a hundred milliseconds or more).
class Floor
{
public:
    Floor(bench::ComputerProcess &computer, QList<QByteArray> calls)
        : m_computer(computer)
        , m_calls(std::move(calls))
        , m_post(computer.port(), computer.device(), computer.host(0), "/rpc", m_calls.first(), -1)
    {
    }

    bool run() { return posts(false); }

    // One run that also opens every answer and finds it a success: the floor does the
    // protocol's work, not a refusal's.
    bool checked() { return posts(true); }

    // The floor of `calls` as a benchmark's other side, once it has run checked; none when it
    // does not.
    static std::optional<bench::Call> checkedCall(bench::ComputerProcess &computer, QList<QByteArray> calls)
    {
        auto floor = std::make_shared<Floor>(computer, std::move(calls));
        if (!floor->checked())
            return std::nullopt;
        return [floor] { return floor->run(); };
    }

private:
    bool posts(bool check)
    {
        if (!m_computer.tell("answers.forget"))
            return false;
        for (const QByteArray &call : std::as_const(m_calls)) {
            m_post.setBody(call);
            if (!m_post.post() || (check && !succeeded(m_post.reply())))
                return false;
        }
        return true;
    }

    bool succeeded(const QByteArray &reply) const
    {
        try {
            return LinkCodec::open(reply, m_computer.key(), SealingContext::reply(m_computer.device()))
                .contains(R"("ok":true)");
        } catch (const LinkError &) {
            return false;
        }
    }

    bench::ComputerProcess &m_computer;
    QList<QByteArray> m_calls;
    bench::BarePost m_post;
};

// The test computer, a LinkClient paired with it in place, and "/sink" for the plain POSTs.
struct Rig
{
    std::unique_ptr<bench::ComputerProcess> remote;
    std::unique_ptr<LinkClient> client;
    std::optional<LinkClient::Scope> clientInPlace;

    Rig()
    {
        ensureApplication();
        remote = std::make_unique<bench::ComputerProcess>();
        if (!remote->started() || !remote->tell("toss.keep off") || !remote->reply("/sink", QByteArray(100, 's')))
            return;
        client = std::make_unique<LinkClient>(std::make_shared<MemorySecretStore>());
        while (client->isRestoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!QCoro::waitFor(succeeds(client->pair(remote->pairingCode()))) || !remote->tell("recording off"))
            return;
        clientInPlace.emplace(*client);
    }

    bool ready() const { return clientInPlace.has_value(); }
    bench::ComputerProcess &computer() const { return *remote; }

    std::shared_ptr<bench::BarePost> post(const char *path, QByteArray body, qsizetype replySize) const
    {
        return std::make_shared<bench::BarePost>(remote->port(), remote->device(), remote->host(0), path,
                                                 std::move(body), replySize);
    }

    bool setPieces(qint64 chunk) { return remote->tell("toss.pieces " + QByteArray::number(chunk)); }

    bool offer(qint64 size) { return remote->tell("toss.offer " + offerId.toUtf8() + ' ' + QByteArray::number(size)); }

    // `pieces` POSTs in a row, each answered before the next goes.
    bool posts(bench::BarePost &post, qint64 pieces)
    {
        for (qint64 i = 0; i < pieces; ++i)
            if (!post.post())
                return false;
        return true;
    }

    // A POST of each of `bodies` in a row, each answered before the next goes.
    bool posts(bench::BarePost &post, const QList<QByteArray> &bodies)
    {
        for (const QByteArray &body : bodies) {
            post.setBody(body);
            if (!post.post())
                return false;
        }
        return true;
    }
};

bool upload(const QString &path, qint64 size, qint64 &stall)
{
    const bench::StallWatch watch;
    const toss::UploadFile file{path, QStringLiteral("bench.bin"), QStringLiteral("file"), size};
    const bool sent = QCoro::waitFor(succeeds(toss::sendFile(toss::linkClientCaller(), file, {}, [](qint64) {})));
    stall = std::max(stall, watch.longest());
    return sent;
}

TossOfferDTO offerOf(qint64 size, QString digest)
{
    TossOfferDTO offer;
    offer.id = offerId;
    offer.name = QStringLiteral("bench.bin");
    offer.kind = QStringLiteral("file");
    offer.size = size;
    offer.sha256 = std::move(digest);
    return offer;
}

// Takes the offer into the library and deletes what arrived.
bool download(TossReceiver &receiver, const TossOfferDTO &offer, qint64 &stall)
{
    const bench::StallWatch watch;
    QCoro::waitFor(receiver.accept(offer));
    stall = std::max(stall, watch.longest());
    const bool arrived = receiver.notice().value_or(QString()).endsWith(QLatin1String("Tap Share to save it to Files."))
        && !receiver.library().isEmpty() && QFileInfo(receiver.library().first()).size() == offer.size;
    const QList<QString> arrivals = receiver.library();
    for (const QString &file : arrivals)
        receiver.deleteFile(file);
    // The files are gone before the next offer looks for a free name.
    QEventLoop loop;
    QObject::connect(&receiver, &TossReceiver::readingChanged, &loop, &QEventLoop::quit);
    while (receiver.reading())
        loop.exec();
    return arrived;
}

// The upload's own work on the bytes, on one thread: SHA-256, base64, sealing.
bool uploadWork(const QByteArray &bytes, qint64 chunk, QByteArrayView key)
{
    toss::Sha256 hash;
    for (qint64 at = 0; at < bytes.size(); at += chunk) {
        const QByteArrayView piece = QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at));
        hash.add(piece);
        const QByteArray text = piece.toByteArray().toBase64();
        benchmark::DoNotOptimize(LinkCodec::seal(text, key, "bench").constData());
    }
    benchmark::DoNotOptimize(hash.hex());
    return true;
}

// The download's own work: opening each sealed piece, base64 decoding, SHA-256, writing.
bool downloadWork(const QList<QByteArray> &sealed, QByteArrayView key, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    toss::Sha256 hash;
    for (const QByteArray &box : sealed) {
        const auto bytes = QByteArray::fromBase64Encoding(LinkCodec::open(box, key, "bench"),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return false;
        hash.add(*bytes);
        if (file.write(*bytes) != bytes.decoded.size())
            return false;
    }
    benchmark::DoNotOptimize(hash.hex());
    return true;
}

// The rounds' throughput as a part of the baseline's, wall and CPU: "share" and "cpu_share" with
// their ranges, the inverse of runPaired's ratios.
void finish(benchmark::State &state, qint64 stall)
{
    state.counters["stall ms"] = double(stall);
    if (!state.counters.count("us") || state.counters["us"] <= 0)
        return;
    state.counters["MB/s"] = double(fileSize) / state.counters["us"];
    for (const std::string kind : {"", "cpu_"}) {
        const auto ratio = [&](const char *end) {
            return std::max(double(state.counters[kind + "ratio" + end]), 1e-9);
        };
        const double median = 1 / ratio(""), lo = 1 / ratio("_hi"), hi = 1 / ratio("_lo");
        state.counters[kind + "share"] = median;
        state.counters[kind + "share_lo"] = lo;
        state.counters[kind + "share_hi"] = hi;
    }
}

// The computer's CPU time over one more run of `ours`, as "computer ms" beside that run's wall
// time, "run ms": the computer works on each piece before the next goes, so it bounds the pace.
void computerTime(benchmark::State &state, Rig &rig, const bench::Call &ours)
{
    const double cpu = rig.computer().cpuUs();
    const double wall = bench::wallUs();
    if (!ours())
        return;
    state.counters["run ms"] = (bench::wallUs() - wall) / 1000;
    state.counters["computer ms"] = (rig.computer().cpuUs() - cpu) / 1000;
}

// A baseline run beside ours, made once the computer cuts files in pieces of `chunk` bytes; none
// when the computer refused what it needs.
using Baseline = std::function<std::optional<bench::Call>(Rig &rig, qint64 chunk)>;

// Our upload of the file beside `baseline`; with `timed`, the computer's time over one more run.
void uploadBeside(benchmark::State &state, const Baseline &baseline, bool timed = false)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 chunk = state.range(0);
    rig.setPieces(chunk);
    const QString path = makeFile(QStringLiteral("upload.bin"), fileSize);
    const std::optional<bench::Call> base = baseline(rig, chunk);
    if (!base)
        return state.SkipWithError("the computer refused the baseline");
    qint64 stall = 0;
    const bench::Call ours = [&] { return upload(path, fileSize, stall); };
    bench::runPaired(state, ours, *base, 20, [&rig] { return rig.computer().cpuUs(); });
    finish(state, stall);
    if (timed)
        computerTime(state, rig, ours);
    QFile::remove(path);
}

// Beside the protocol's floor: the upload's own calls sealed beforehand, posted one by one to the
// computer, which carries each out as it does ours.
void uploadVsFloor(benchmark::State &state)
{
    uploadBeside(state, [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
        if (!rig.computer().tell("toss.id " + floorId.toUtf8()))
            return std::nullopt;
        return Floor::checkedCall(rig.computer(), uploadCalls(rig.computer(), chunk));
    });
}

// Beside the file's sealed pieces posted one by one to a route that does nothing with them, each
// answered before the next goes: the transport alone, without the computer's work.
void uploadVsSinkPosts(benchmark::State &state)
{
    uploadBeside(state, [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
        const QList<QByteArray> pieces = sealedPieces(rig.computer().key(), chunk);
        auto post = rig.post("/sink", pieces.first(), -1);
        return [&rig, post, pieces] { return rig.posts(*post, pieces); };
    });
}

// Beside the bare whole-file transfer: one POST of the file's bytes as they are.
void uploadVsWholePost(benchmark::State &state)
{
    uploadBeside(state, [](Rig &rig, qint64) -> std::optional<bench::Call> {
        auto post = rig.post("/sink", patterned(0, fileSize), -1);
        return [post] { return post->post(); };
    });
}

// The share program's model with `path` taken, over the pairing the phone program shares.
std::unique_ptr<ShareModel> sharing(const Rig &rig, const QString &path)
{
    const auto store = std::make_shared<MemorySecretStore>();
    const bench::ComputerProcess &computer = rig.computer();
    LinkEndpoint endpoint;
    endpoint.macName = QStringLiteral("Bench");
    endpoint.hosts = computer.hosts();
    endpoint.port = computer.port();
    endpoint.device = computer.device();
    QCoro::waitFor(SharedPairing(store).store(endpoint, computer.key(), std::nullopt));
    auto model = std::make_unique<ShareModel>(store);
    model->setSleeper([](std::chrono::milliseconds, CancelToken) -> QCoro::Task<void> { co_return; });
    QCoro::waitFor(model->load(share::providersOf({path})));
    return model;
}

// Pitchbox's send() beside the protocol's floor of the same upload: from the share, its intake's
// copy and the send timed (`intakeTimed`), or the send alone, the file taken beforehand as the
// share sheet takes it before the user taps Send.
void shareBeside(benchmark::State &state, bool intakeTimed)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 chunk = state.range(0);
    rig.setPieces(chunk);
    const QString path = makeFile(QStringLiteral("share.bin"), fileSize);
    Floor floor(rig.computer(), uploadCalls(rig.computer(), chunk));
    if (!rig.computer().tell("toss.id " + floorId.toUtf8()) || !floor.checked())
        return state.SkipWithError("the computer refused the baseline");
    std::unique_ptr<ShareModel> model;
    const bench::Call take = [&] {
        model = sharing(rig, path);
        return model->count() == 1;
    };
    qint64 stall = 0;
    const bench::Call send = [&] {
        if (intakeTimed && !take())
            return false;
        const bench::StallWatch watch;
        QCoro::waitFor(model->send());
        stall = std::max(stall, watch.longest());
        return model->stage() == ShareModel::Stage::Sent;
    };
    bench::runPaired(
        state, send, [&] { return floor.run(); }, 20, [&rig] { return rig.computer().cpuUs(); },
        intakeTimed ? bench::Call() : take);
    finish(state, stall);
    QFile::remove(path);
}

void shareUploadVsFloor(benchmark::State &state)
{
    shareBeside(state, true);
}

void shareSendVsFloor(benchmark::State &state)
{
    shareBeside(state, false);
}

// The same file copied into a fresh file `to` by the kernel (copy_file_range, as a bare copy makes
// it), which is then removed on the pool, as the share model removes its working copy.
bool bareCopy(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    qint64 copied = 0;
    if (in >= 0 && out >= 0)
        for (ssize_t got; (got = ::copy_file_range(in, nullptr, out, nullptr, size_t(fileSize), 0)) > 0;)
            copied += got;
    if (in >= 0)
        ::close(in);
    if (out >= 0) {
        ::close(out);
        QThreadPool::globalInstance()->start([to] { QFile::remove(to); });
    }
    return copied == fileSize;
}

// Pitchbox's intake of a shared file (the share model made, the pairing read, the file copied
// into its working folder, and the model gone with its copy) beside the kernel's bare copy.
void shareIntakeVsCopy(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const QString path = makeFile(QStringLiteral("intake.bin"), fileSize);
    int copies = 0;
    bench::runPaired(
        state,
        [&] {
            const std::unique_ptr<ShareModel> model = sharing(rig, path);
            return model->count() == 1;
        },
        [&] { return bareCopy(path, home().path() + QStringLiteral("/copy-%1.bin").arg(++copies)); });
    QThreadPool::globalInstance()->waitForDone();
    finish(state, 0);
    QFile::remove(path);
}

void peakOfShareUpload(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 size = state.range(0) * MiB;
    rig.setPieces(MiB);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = makeFile(QStringLiteral("share-peak.bin"), size);
        const std::unique_ptr<ShareModel> model = sharing(rig, path);
        QFile::remove(path);
        const qint64 before = bench::statusKiB("VmRSS:");
        if (model->count() != 1 || !bench::resetPeak())
            return state.SkipWithError("no pick or no peak");
        state.ResumeTiming();
        QCoro::waitFor(model->send());
        growth = double(bench::statusKiB("VmHWM:") - before) / 1024;
        if (model->stage() != ShareModel::Stage::Sent)
            return state.SkipWithError("the upload failed");
    }
    state.counters["peak growth MiB"] = growth;
}

void uploadVsWork(benchmark::State &state)
{
    uploadBeside(
        state,
        [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
            return [bytes = patterned(0, fileSize), key = rig.computer().key(), chunk] {
                return uploadWork(bytes, chunk, key);
            };
        },
        true);
}

// Our download of the file offered beside `baseline`; with `timed`, the computer's time over one
// more run.
void downloadBeside(benchmark::State &state, const Baseline &baseline, bool timed = false)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 chunk = state.range(0);
    rig.setPieces(chunk);
    const std::optional<bench::Call> base = rig.offer(fileSize) ? baseline(rig, chunk) : std::nullopt;
    if (!base)
        return state.SkipWithError("the computer took no offer");
    TossReceiver receiver;
    const TossOfferDTO offer = offerOf(fileSize, digestOfPattern(fileSize));
    qint64 stall = 0;
    const bench::Call ours = [&] { return download(receiver, offer, stall); };
    bench::runPaired(state, ours, *base, 20, [&rig] { return rig.computer().cpuUs(); });
    finish(state, stall);
    if (timed)
        computerTime(state, rig, ours);
}

// Beside the protocol's floor: the download's own fetches sealed beforehand, posted one by one to
// the computer, which serves each as it serves ours.
void downloadVsFloor(benchmark::State &state)
{
    downloadBeside(state, [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
        return Floor::checkedCall(rig.computer(), fetchCalls(rig.computer(), chunk));
    });
}

// Beside POSTs answered in turn by the file's sealed pieces, made beforehand by a route that does
// nothing else: the transport alone, without the computer's work.
void downloadVsSinkPosts(benchmark::State &state)
{
    downloadBeside(state, [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
        if (!rig.computer().tell("reply.pieces /piece " + QByteArray::number(chunk) + ' '
                                 + QByteArray::number(fileSize)))
            return std::nullopt;
        auto post = rig.post("/piece", QByteArray(100, 'p'), -1);
        return [&rig, post, chunk] { return rig.posts(*post, fileSize / chunk); };
    });
}

// Beside the bare whole-file transfer: one POST answered by the file's bytes as they are.
void downloadVsWholePost(benchmark::State &state)
{
    downloadBeside(state, [](Rig &rig, qint64) -> std::optional<bench::Call> {
        if (!rig.computer().tell("reply.whole /whole " + QByteArray::number(fileSize)))
            return std::nullopt;
        auto post = rig.post("/whole", QByteArray(100, 'p'), fileSize);
        return [post] { return post->post(); };
    });
}

// The baseline writes into the benchmark's home, which goes with the run.
void downloadVsWork(benchmark::State &state)
{
    downloadBeside(
        state,
        [](Rig &rig, qint64 chunk) -> std::optional<bench::Call> {
            const QByteArray key = rig.computer().key();
            QList<QByteArray> sealed;
            for (qint64 at = 0; at < fileSize; at += chunk)
                sealed << LinkCodec::seal(patterned(at, chunk).toBase64(), key, "bench");
            return [sealed, key, written = home().path() + QStringLiteral("/work.bin")] {
                return downloadWork(sealed, key, written);
            };
        },
        true);
}

// One stage of the work on 64 MiB in pieces of the argument's size.
template<class Stage>
void stage(benchmark::State &state, Stage work)
{
    ensureApplication();
    const qint64 chunk = state.range(0);
    QList<QByteArray> pieces;
    for (qint64 at = 0; at < fileSize; at += chunk)
        pieces << patterned(at, chunk);
    for (auto _ : state)
        for (const QByteArray &piece : std::as_const(pieces))
            work(piece);
    state.SetBytesProcessed(state.iterations() * fileSize);
}

const QByteArray stageKey(32, 'k');

void sha256Stage(benchmark::State &state)
{
    toss::Sha256 hash;
    stage(state, [&hash](const QByteArray &piece) { hash.add(piece); });
}

void base64QtStage(benchmark::State &state)
{
    stage(state, [](const QByteArray &piece) { benchmark::DoNotOptimize(piece.toBase64().constData()); });
}

// The upload's own, written into a box's room as a piece's call is.
void base64UploadStage(benchmark::State &state)
{
    QByteArray room;
    stage(state, [&room](const QByteArray &piece) {
        room.resize(wire::base64Size(piece.size()));
        wire::toBase64Into(room.data(), piece);
        benchmark::DoNotOptimize(room.constData());
    });
}

void base64SodiumStage(benchmark::State &state)
{
    stage(state, [](const QByteArray &piece) {
        QByteArray text(qsizetype(sodium_base64_ENCODED_LEN(size_t(piece.size()), sodium_base64_VARIANT_ORIGINAL)),
                        Qt::Uninitialized);
        sodium_bin2base64(text.data(), size_t(text.size()), reinterpret_cast<const unsigned char *>(piece.constData()),
                          size_t(piece.size()), sodium_base64_VARIANT_ORIGINAL);
        benchmark::DoNotOptimize(text.constData());
    });
}

// The request as the link writes it, its piece already in base64.
void requestJSONStage(benchmark::State &state)
{
    stage(state, [](const QByteArray &piece) {
        LinkRequest request;
        request.method = QStringLiteral("toss.chunk");
        JSONObject params;
        params.insert_or_assign(QStringLiteral("data"), JSONValue(QString::fromLatin1(piece.toBase64())));
        request.params = JSONValue(params);
        benchmark::DoNotOptimize(wire::encode(request).constData());
    });
}

void sealStage(benchmark::State &state)
{
    stage(state, [](const QByteArray &piece) {
        benchmark::DoNotOptimize(LinkCodec::seal(piece.toBase64(), stageKey, "bench").constData());
    });
}

// What the test computer does with each uploaded piece before it answers: open, read the request
// in order with the strict reader (the piece's text taken as its UTF-8, no tree), decode straight
// from those bytes, hash on OpenSSL. The sealed requests are made beforehand.
void computerStage(benchmark::State &state)
{
    ensureApplication();
    const QByteArray key(32, 'k');
    const qint64 chunk = state.range(0);
    QList<QByteArray> boxes;
    for (qint64 at = 0; at < fileSize; at += chunk)
        boxes << peer::seal(R"({"data":")" + patterned(at, chunk).toBase64() + R"("})", key, "bench");
    peer::Sha256 hash;
    for (auto _ : state) {
        for (const QByteArray &box : std::as_const(boxes)) {
            json::readInOrder(*peer::open(box, key, "bench"), true, [&](const json::TextValue &request) {
                request.forEachMember(
                    [&](std::string_view, const json::TextValue &data) {
                        const std::string_view text = data.utf8();
                        hash.add(*wire::fromBase64(QByteArrayView(text.data(), qsizetype(text.size()))));
                    },
                    json::TextValue::Names::CheckedByCaller);
            });
        }
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
}

// What it does for each piece fetched: make the bytes, base64, write the reply's text, seal it.
void computerFetchStage(benchmark::State &state)
{
    const QByteArray key(32, 'k');
    stage(state, [&](const QByteArray &piece) {
        const QByteArray bytes = peer::TossArea::pattern(0, piece.size());
        const QByteArray json = R"({"id":"x","ok":true,"result":{"data":")" + bytes.toBase64() + R"(","last":false}})";
        benchmark::DoNotOptimize(peer::seal(json, key, "bench").constData());
    });
}

void peakOfUpload(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 size = state.range(0) * MiB;
    rig.setPieces(MiB);
    TossSender sender;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = makeFile(QStringLiteral("peak.bin"), size);
        QCoro::waitFor(sender.addFiles({QUrl::fromLocalFile(path)}));
        QFile::remove(path);
        const qint64 before = bench::statusKiB("VmRSS:");
        if (sender.picks().size() != 1 || !bench::resetPeak())
            return state.SkipWithError("no pick or no peak");
        state.ResumeTiming();
        QCoro::waitFor(sender.send());
        growth = double(bench::statusKiB("VmHWM:") - before) / 1024;
        if (!sender.picks().isEmpty())
            return state.SkipWithError("the upload failed");
    }
    state.counters["peak growth MiB"] = growth;
}

void peakOfDownload(benchmark::State &state)
{
    Rig rig;
    if (!rig.ready())
        return state.SkipWithError("no test computer");
    const qint64 size = state.range(0) * MiB;
    rig.setPieces(MiB);
    rig.offer(size);
    TossReceiver receiver;
    const TossOfferDTO offer = offerOf(size, digestOfPattern(size));
    double growth = 0;
    for (auto _ : state) {
        const qint64 before = bench::statusKiB("VmRSS:");
        if (!bench::resetPeak())
            return state.SkipWithError("no peak");
        qint64 stall = 0;
        if (!download(receiver, offer, stall))
            return state.SkipWithError("the download failed");
        growth = double(bench::statusKiB("VmHWM:") - before) / 1024;
    }
    state.counters["peak growth MiB"] = growth;
}

void pieceSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(64 * 1024)->Arg(256 * 1024)->Arg(MiB);
}

} // namespace

BENCHMARK(uploadVsFloor)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(uploadVsSinkPosts)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(uploadVsWholePost)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(shareUploadVsFloor)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(shareSendVsFloor)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(shareIntakeVsCopy)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(uploadVsWork)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(downloadVsFloor)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(downloadVsSinkPosts)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(downloadVsWholePost)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(downloadVsWork)->Apply(pieceSizes)->Iterations(rounds)->Unit(benchmark::kMillisecond);
BENCHMARK(sha256Stage)->Name("stage/sha256")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(base64QtStage)->Name("stage/base64_qt")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(base64UploadStage)->Name("stage/base64_upload")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(base64SodiumStage)->Name("stage/base64_sodium")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(requestJSONStage)->Name("stage/base64_and_request_json")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(sealStage)->Name("stage/base64_and_seal")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(computerStage)->Name("stage/computer_per_piece")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(computerFetchStage)->Name("stage/computer_per_fetch")->Apply(pieceSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(peakOfUpload)->Arg(64)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(peakOfShareUpload)->Arg(64)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(peakOfDownload)->Arg(64)->Arg(512)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
