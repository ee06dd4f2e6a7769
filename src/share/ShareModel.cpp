#include "ShareModel.h"

#include "ShareCopy.h"
#include "kit/PictureDecoder.h"
#include "link/HttpTransport.h"
#include "link/LinkFailure.h"
#include "link/LinkSession.h"
#include "link/SharedPairing.h"
#include "platform/Haptics.h"
#include "platform/OwnFiles.h"
#include "platform/VideoThumbnailer.h"
#include "upload/TossUpload.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

namespace {

using share::ItemType;

// Previews are made to fit this square.
constexpr int previewBox = 700;

// The share program's time-outs: it waits less for a link and a withdrawal than the app does.
constexpr toss::Timeouts timeouts{12, 12, 60, 60, 12};

// The working folder: private, in the user's own cache, never in the shared temporary folder.
QString makeWorkingFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = base + QStringLiteral("/Pitchbox-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(base);
    platform::makePrivateFolder(folder);
    return folder;
}

// Copies what `provider` gives as `type`; for a photo, its preview too. Runs on the thread pool.
struct Copied
{
    share::Copy::Outcome outcome = share::Copy::Outcome::Failed;
    QString path;
    qint64 size = 0;
    QImage preview;
};

Copied copyOf(std::shared_ptr<const share::ItemProvider> provider, ItemType type, QString folder, bool preview,
              std::shared_ptr<const std::atomic<bool>> stop)
{
    const std::optional<share::ProvidedFile> provided = provider->file(type);
    if (!provided)
        return {};
    const QString name = share::chosenName(provided->name, provider->suggestedName());
    const share::Copy copy = share::copyInto(folder, *provided, name, *stop);
    // The share ended while this copy was made: the folder may have been removed before the copy
    // came into it, so it goes again.
    if (stop->load()) {
        QDir(folder).removeRecursively();
        return {share::Copy::Outcome::Stopped, {}, 0, {}};
    }
    if (copy.outcome != share::Copy::Outcome::Done)
        return {copy.outcome, {}, 0, {}};
    Copied copied{copy.outcome, copy.path, QFileInfo(copy.path).size(), {}};
    if (preview) {
        QFile file(copy.path);
        if (file.open(QIODevice::ReadOnly))
            copied.preview = kit::decodePicture(file, {128, QSize(previewBox, previewBox)});
    }
    return copied;
}

toss::Send sendOf(std::shared_ptr<LinkSession> session, LinkSession::ReadyCall call)
{
    const auto ready = std::make_shared<LinkSession::ReadyCall>(std::move(call));
    return [session, ready](double timeout) { return session->sendReady(std::move(*ready), timeout, {}); };
}

// The link layer as the upload's caller: a big call is sealed on the thread pool when made ready,
// a piece of the file in the task that reads it.
toss::Caller sessionCaller(std::shared_ptr<LinkSession> session)
{
    const auto prepare = [session](QString method, JSONObject params) -> toss::Send {
        return sendOf(session, session->prepare(std::move(method), std::move(params)));
    };
    const auto sealing = [session]() -> toss::Sealing {
        return {session->sealer(),
                [session](QString method, JSONObject params, std::optional<LinkSession::SealedCall> sealed) {
                    return sendOf(session,
                                  {std::move(method), std::move(params), QtFuture::makeReadyFuture(std::move(sealed))});
                }};
    };
    return {prepare, sealing};
}

qint64 counted(const SharePick &pick)
{
    return std::max<qint64>(pick.size, 1);
}

// Removes the working folder from its place at once, by a rename, and deletes what it holds on the
// thread pool: the copy of a large file takes milliseconds to delete, and the program's end waits
// for the pool. Where the rename cannot be made, the folder is removed here.
void removeWorkingFolder(const QString &folder)
{
    const QString aside = folder + QStringLiteral(".ended");
    if (!QFileInfo::exists(folder) || !QDir().rename(folder, aside)) {
        QDir(folder).removeRecursively();
        return;
    }
    QThreadPool::globalInstance()->start([aside] { QDir(aside).removeRecursively(); });
}

} // namespace

struct ShareModel::Warm
{
    SharedPairing::Record pairing;
    std::shared_ptr<HttpTransport> transport;
    std::shared_ptr<LinkSession> session; // holds the host found
    CancelToken cancel;
    std::optional<QCoro::Task<void>> readying;
};

ShareModel::ShareModel(std::shared_ptr<platform::SecretStore> secrets, QObject *parent)
    : ScreenModel(parent), m_secrets(std::move(secrets)), m_temp(makeWorkingFolder())
{
}

ShareModel::~ShareModel()
{
    coolDown();
}

void ShareModel::warmUp(const SharedPairing::Record &pairing)
{
    m_warm = std::make_shared<Warm>();
    m_warm->pairing = pairing;
    m_warm->transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    m_warm->session = std::make_shared<LinkSession>(pairing.endpoint, pairing.key, m_warm->transport,
                                                    pairing.workingHost);
    m_warm->readying.emplace(warming(m_warm->session, m_warm->transport, m_warm->cancel));
}

QCoro::Task<void> ShareModel::warming(std::shared_ptr<LinkSession> session, std::shared_ptr<HttpTransport> transport,
                                      CancelToken cancel)
{
    // What the send would do first, done while the items are copied: the computer found among its
    // hosts, or the connection to the host that answered last opened. What fails here is left for
    // the send to find again.
    try {
        if (const std::optional<QString> host = session->workingHost())
            co_await transport->send(session->hello(*host, LinkSession::probeTimeout), cancel);
        else
            co_await session->findHost(LinkSession::probeTimeout, cancel);
    } catch (...) {
    }
}

void ShareModel::coolDown()
{
    if (const std::shared_ptr<Warm> warm = std::exchange(m_warm, nullptr))
        warm->cancel.cancel();
}

bool ShareModel::canSend() const
{
    return m_stage == Stage::Ready || (m_stage == Stage::Failed && !m_picks.isEmpty());
}

QCoro::Task<void> ShareModel::load(share::Providers providers)
{
    const QPointer<ShareModel> self(this);
    const auto pairing = co_await SharedPairing(m_secrets).load();
    if (!self || m_ended)
        co_return;
    if (pairing && pairing->endpoint.macName != m_macName) {
        m_macName = pairing->endpoint.macName;
        emit macNameChanged();
    }
    const auto taken = std::min<std::size_t>(providers.size(), share::maximumItems);
    if (pairing && taken > 0)
        warmUp(*pairing);
    bool outOfSpace = false;
    for (std::size_t i = 0; i < taken; ++i) {
        Taken item = co_await take(providers[i]);
        if (!self || m_ended)
            co_return;
        outOfSpace = outOfSpace || item.outOfSpace;
        if (!item.pick)
            continue;
        m_picks.append(std::move(*item.pick));
        emit picksChanged();
    }
    if (m_picks.isEmpty()) {
        coolDown();
        setStage(Stage::Failed, outOfSpace ? platform::noSpace : nothingToSend);
    } else
        setStage(Stage::Ready);
}

QCoro::Task<ShareModel::Taken> ShareModel::take(std::shared_ptr<const share::ItemProvider> provider)
{
    const QPointer<ShareModel> self(this);
    // Each try that applies is made until one gives a pick; one that found no room ends the item,
    // as every other would copy the same bytes.
    const auto ends = [](const Taken &taken) { return taken.pick || taken.outOfSpace; };
    if (provider->conformsTo(ItemType::Movie)) {
        Taken taken = co_await takeFile(provider, ItemType::Movie, SharePick::Kind::Video);
        if (taken.pick && self)
            taken.pick->thumb = co_await platform::VideoThumbnailer::shared().firstFrame(*taken.pick->file, previewBox);
        if (ends(taken) || !self)
            co_return taken;
    }
    if (provider->conformsTo(ItemType::Image)) {
        if (Taken taken = co_await takeFile(provider, ItemType::Image, SharePick::Kind::Photo); ends(taken) || !self)
            co_return taken;
    }
    if (provider->conformsTo(ItemType::FileUrl)) {
        if (Taken taken = co_await takeFile(provider, ItemType::Item, SharePick::Kind::File); ends(taken) || !self)
            co_return taken;
    }
    if (provider->conformsTo(ItemType::Url)) {
        if (const std::optional<QUrl> url = provider->url()) {
            SharePick pick;
            pick.kind = SharePick::Kind::Link;
            pick.link = url->toString(QUrl::FullyEncoded);
            pick.name = url->host().isEmpty() ? *pick.link : url->host();
            co_return Taken{std::move(pick), false};
        }
    }
    if (provider->conformsTo(ItemType::Data))
        co_return co_await takeFile(provider, ItemType::Data, SharePick::Kind::File);
    co_return Taken{};
}

QCoro::Task<ShareModel::Taken> ShareModel::takeFile(std::shared_ptr<const share::ItemProvider> provider, ItemType type,
                                                    SharePick::Kind kind)
{
    if (m_stop->load())
        co_return Taken{};
    QFuture<Copied> copying = QtConcurrent::run(copyOf, provider, type, m_temp, kind == SharePick::Kind::Photo,
                                                std::shared_ptr<const std::atomic<bool>>(m_stop));
    const Copied copied = co_await copying;
    if (copied.outcome != share::Copy::Outcome::Done)
        co_return Taken{std::nullopt, copied.outcome == share::Copy::Outcome::NoSpace};
    SharePick pick;
    pick.kind = kind;
    pick.name = QFileInfo(copied.path).fileName();
    pick.size = copied.size;
    pick.file = copied.path;
    pick.thumb = copied.preview;
    co_return Taken{std::move(pick), false};
}

QCoro::Task<void> ShareModel::send()
{
    if (!canSend())
        co_return;
    const QPointer<ShareModel> self(this);
    // Set before the first wait, so a second throw meanwhile sends nothing.
    setStage(Stage::Sending);
    setProgress(0);
    const auto pairing = co_await SharedPairing(m_secrets).load();
    if (!self)
        co_return;
    if (!pairing) {
        setStage(Stage::Failed, notPaired);
        platform::Haptics::shared().notify(platform::Haptics::Notice::Warning);
        co_return;
    }
    // The link readied during the intake serves the first send of the same pairing: its connection
    // kept open, and the host it found when the pairing names none the endpoint lists. A later
    // send, or one whose pairing changed meanwhile, makes its own.
    std::shared_ptr<HttpTransport> transport;
    std::optional<QString> preferred = pairing->workingHost;
    if (const std::shared_ptr<Warm> warm = std::exchange(m_warm, nullptr)) {
        if (warm->pairing == *pairing) {
            // Its probes end within their time-out; the send would wait for the same.
            co_await std::move(*warm->readying);
            if (!self)
                co_return;
            transport = warm->transport;
            if (!preferred || !pairing->endpoint.hosts.contains(*preferred))
                preferred = warm->session->workingHost();
        }
        warm->cancel.cancel();
    }
    if (!transport)
        transport = std::make_shared<HttpTransport>(HttpTransport::makeSession());
    const auto session = std::make_shared<LinkSession>(pairing->endpoint, pairing->key, std::move(transport),
                                                       std::move(preferred));
    const toss::Caller caller = sessionCaller(session);
    const QList<SharePick> picks = m_picks;
    qint64 total = 0;
    for (const SharePick &pick : picks)
        total += counted(pick);
    total = std::max<qint64>(total, 1);
    qint64 done = 0;
    std::optional<QString> failure;
    try {
        for (const SharePick &pick : picks) {
            if (pick.kind == SharePick::Kind::Link && pick.link) {
                co_await toss::sendLink(caller, *pick.link, pick.name, timeouts, toss::Duplicate::Fails);
                done += 1;
            } else if (pick.file) {
                const auto progress = [self, done, total](qint64 sent) {
                    if (self)
                        self->setProgress(double(done + sent) / double(total));
                };
                const toss::UploadFile file{*pick.file, pick.name, SharePick::kindName(pick.kind), pick.size};
                co_await toss::sendFile(caller, file, timeouts, progress, toss::Duplicate::Fails);
                done += counted(pick);
            }
            if (!self)
                co_return;
            setProgress(double(done) / double(total));
        }
    } catch (const Cancelled &) {
        co_return;
    } catch (const std::exception &error) {
        failure = explain(error, self ? m_macName : QString());
    }
    if (!self)
        co_return;
    if (failure) {
        setStage(Stage::Failed, *failure);
        platform::Haptics::shared().notify(platform::Haptics::Notice::Warning);
        co_return;
    }
    if (const auto host = session->workingHost())
        SharedPairing(m_secrets).remember(*host);
    setStage(Stage::Sent);
    platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
    // An interrupted pause ends the share all the same.
    co_await pause(std::chrono::milliseconds(900), {});
    if (self)
        finish();
}

void ShareModel::finish()
{
    end(0);
}

void ShareModel::cancel()
{
    end(1);
}

void ShareModel::end(int exitCode)
{
    m_ended = true;
    // A copy under way stops within a block and takes its file with it.
    m_stop->store(true);
    coolDown();
    removeWorkingFolder(m_temp);
    emit ended(exitCode);
}

QString ShareModel::explain(const std::exception &error, const QString &mac)
{
    if (const auto *failure = dynamic_cast<const LinkFailure *>(&error)) {
        switch (failure->kind()) {
        case LinkFailure::Case::Unreachable:
            return QStringLiteral("Can't reach ") + mac
                + QStringLiteral(". Toss works when this iPhone is on the same Wi-Fi as it, with Kestrel open there.");
        case LinkFailure::Case::Refused:
            return mac + QStringLiteral(" doesn't know this iPhone any more. Pair again in Kestrel.");
        default:
            break;
        }
    }
    return failureText(error);
}

void ShareModel::setStage(Stage stage, QString problem)
{
    const bool could = canSend();
    setProblem(std::move(problem));
    if (stage != m_stage) {
        m_stage = stage;
        emit stageChanged();
    }
    if (could != canSend())
        emit canSendChanged();
}

void ShareModel::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}
