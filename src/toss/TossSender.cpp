#include "TossSender.h"

#include "cancel/CancelToken.h"
#include "kit/PictureDecoder.h"
#include "link/CallOutcome.h"
#include "link/LinkFailure.h"
#include "link/Words.h"
#include "platform/FileNames.h"
#include "platform/Haptics.h"
#include "platform/OwnFiles.h"
#include "platform/VideoThumbnailer.h"
#include "toss/TossCaller.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

using platform::Haptics;

bool isMovie(const QString &type)
{
    return type.startsWith(QLatin1String("video/"));
}

// The picked bytes' extension: the one the first image type prefers, else "jpg".
QString imageSuffix(const QStringList &types)
{
    const QMimeDatabase mimes;
    for (const QString &type : types) {
        if (!type.startsWith(QLatin1String("image/")))
            continue;
        const QString suffix = mimes.mimeTypeForName(type).preferredSuffix();
        return suffix.isEmpty() ? QStringLiteral("jpg") : suffix;
    }
    return QStringLiteral("jpg");
}

// The card's preview: the picture fitted to 600 × 600; none when the bytes are no picture.
QImage thumbnail(QIODevice &device)
{
    return kit::decodePicture(device, {256, QSize(600, 600)});
}

// A staged copy and its preview; `failure` says why the copy could not be made whole.
struct StagedCopy
{
    std::optional<QString> failure;
    QImage thumb;
};

// Copies `source` to a new file at `destination` through the disk's own copy, so that a full
// disk says so. Nothing partial is left behind.
std::optional<QString> copyFile(const QString &source, const QString &destination)
{
    QFile from;
    if (!platform::fileNames::openToRead(from, source))
        return from.errorString();
    platform::NewFile file;
    if (file.create(destination) != platform::Named::Done)
        return file.errorString();
    if (!file.copyAll(from.handle()) || !file.finish()) {
        file.discard();
        return file.errorString();
    }
    return std::nullopt;
}

TossPick::Kind kindOfFile(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (type.name().startsWith(QLatin1String("image/")))
        return TossPick::Kind::Photo;
    if (type.name().startsWith(QLatin1String("video/")))
        return TossPick::Kind::Video;
    return TossPick::Kind::File;
}

} // namespace

TossSender::TossSender(QObject *parent)
    : QObject(parent), m_caller(toss::linkClientCaller()), m_clock(&QDateTime::currentDateTime)
{
    // Picks live in memory only: whatever is staged now belongs to no pick.
    QDir(temp()).removeRecursively();
}

QString TossSender::temp()
{
    // The user's own cache, never the shared temporary folder: staged copies are private.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Toss");
    platform::makePrivateFolder(folder);
    return folder;
}

QString TossSender::unique(const QString &name) const
{
    const QString folder = temp();
    // A waiting pick whose copy is gone still names its file: that name is not given again.
    const auto taken = [&](const QString &candidate) {
        const QString path = folder + u'/' + candidate;
        return m_writing.contains(candidate) || platform::isTaken(path)
            || std::ranges::any_of(m_picks, [&](const TossPick &pick) { return pick.file == path; });
    };
    if (!taken(name))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    for (int n = 2;; ++n) {
        const QString candidate = base + u' ' + QString::number(n) + u'.' + extension;
        if (!taken(candidate))
            return candidate;
    }
}

qint64 TossSender::size(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

qsizetype TossSender::reserve(qsizetype wanted)
{
    // Room taken by imports still staging counts as used: overlapping imports each see only what
    // the others left.
    const qsizetype taken = std::min(wanted, std::max<qsizetype>(0, limit - m_picks.size() - m_reserved));
    m_reserved += taken;
    return taken;
}

QCoro::Task<void> TossSender::add(QList<std::shared_ptr<platform::PickedItem>> items)
{
    const QPointer<TossSender> self(this);
    countBatch(+1);
    const QString stamp = QLocale::c().toString(m_clock(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    const auto batch = items.mid(0, reserve(items.size()));
    for (qsizetype place = 0; place < batch.size(); ++place) {
        // An item that fails keeps its number: the next one does not move up.
        const QString wanted = QStringLiteral(" %1 %2.").arg(stamp).arg(place + 1);
        const std::shared_ptr<platform::PickedItem> item = batch[place];
        const bool movie = std::ranges::any_of(item->contentTypes(), isMovie);
        std::optional<TossPick> pick;
        if (movie)
            pick = co_await stageMovie(item, QStringLiteral("Video") + wanted);
        else
            pick = co_await stagePhoto(item, QStringLiteral("Photo") + wanted);
        if (!self)
            co_return;
        --m_reserved;
        if (pick)
            append(std::move(*pick));
    }
    if (!items.isEmpty())
        Haptics::shared().selection();
    countBatch(-1);
}

QCoro::Task<std::optional<TossPick>> TossSender::stageMovie(std::shared_ptr<platform::PickedItem> item, QString wanted)
{
    // Each import lands in a folder of its own, made new: never on a waiting pick's file, nor on
    // the import of an overlapping batch. Whatever is left in it goes with it.
    QTemporaryDir import(temp() + QStringLiteral("/import-XXXXXX"));
    if (!import.isValid())
        co_return std::nullopt;
    const QPointer<TossSender> self(this);
    const std::optional<QString> imported = co_await item->loadMovie(import.path());
    if (!self || !imported)
        co_return std::nullopt;
    const QString extension = QFileInfo(*imported).suffix();
    const QString destination = temp() + u'/'
        + unique(wanted + (extension.isEmpty() ? QStringLiteral("mov") : extension));
    QFile::rename(*imported, destination); // failing, the pick still names where it should be
    TossPick pick;
    pick.kind = TossPick::Kind::Video;
    pick.name = QFileInfo(destination).fileName();
    pick.size = size(destination);
    pick.file = destination;
    // The name is taken while the preview is made, so nothing else may be given it.
    m_writing.insert(pick.name);
    pick.thumb = co_await platform::VideoThumbnailer::shared().firstFrame(destination);
    if (!self)
        co_return std::nullopt;
    m_writing.remove(pick.name);
    co_return pick;
}

QCoro::Task<std::optional<TossPick>> TossSender::stagePhoto(std::shared_ptr<platform::PickedItem> item, QString wanted)
{
    const QStringList types = item->contentTypes();
    const QPointer<TossSender> self(this);
    platform::PickedItem::Data loaded = co_await item->loadData(platform::PickedItem::anySize);
    std::optional<QByteArray> bytes = std::move(loaded.bytes);
    if (!self || !bytes)
        co_return std::nullopt;
    const QString name = unique(wanted + imageSuffix(types));
    const QString destination = temp() + u'/' + name;
    m_writing.insert(name);
    // A failed write still gives a pick, as the picked bytes are known; what was partly written
    // goes, and the pick is never announced to the computer (see sendPick).
    QFuture<StagedCopy> writing = QtConcurrent::run([bytes = *bytes, destination] {
        StagedCopy result;
        platform::NewFile file;
        if (file.create(destination) != platform::Named::Done || !file.write(bytes) || !file.finish()) {
            result.failure = file.errorString();
            file.discard();
        }
        QBuffer buffer;
        buffer.setData(bytes);
        result.thumb = thumbnail(buffer);
        return result;
    });
    StagedCopy written = co_await writing;
    if (!self)
        co_return std::nullopt;
    m_writing.remove(name);
    TossPick pick;
    pick.kind = TossPick::Kind::Photo;
    pick.name = name;
    pick.size = bytes->size();
    pick.file = destination;
    pick.thumb = std::move(written.thumb);
    if (written.failure) {
        m_unstaged.insert(pick.id, *written.failure);
        setStatus(written.failure);
    }
    co_return pick;
}

QCoro::Task<void> TossSender::addFiles(QList<QUrl> files)
{
    const QPointer<TossSender> self(this);
    for (const QUrl &url : files.mid(0, reserve(files.size()))) {
        std::optional<TossPick> pick = co_await stageFile(url);
        if (!self)
            co_return;
        --m_reserved;
        if (pick)
            append(std::move(*pick));
    }
    Haptics::shared().selection();
}

QCoro::Task<std::optional<TossPick>> TossSender::stageFile(QUrl url)
{
    const QString source = url.toLocalFile();
    // A name that is not UTF-8 is offered, and staged, as it reads.
    const QString offered = platform::fileNames::readable(QFileInfo(source).fileName());
    if (offered.isEmpty())
        co_return std::nullopt;
    const QString name = unique(offered);
    const QString destination = temp() + u'/' + name;
    const TossPick::Kind kind = kindOfFile(source);
    const QPointer<TossSender> self(this);
    m_writing.insert(name);
    QFuture<StagedCopy> copying = QtConcurrent::run([source, destination, kind] {
        StagedCopy result;
        result.failure = copyFile(source, destination);
        QFile staged(destination);
        if (!result.failure && kind == TossPick::Kind::Photo && staged.open(QIODevice::ReadOnly))
            result.thumb = thumbnail(staged);
        return result;
    });
    StagedCopy copy = co_await copying;
    if (!self)
        co_return std::nullopt;
    m_writing.remove(name);
    // A file that cannot be copied is skipped; only a full disk, which the user can mend, is told.
    if (copy.failure) {
        if (*copy.failure == platform::noSpace)
            setStatus(copy.failure);
        co_return std::nullopt;
    }
    TossPick pick;
    pick.name = name;
    pick.kind = kind;
    pick.size = size(destination);
    pick.file = destination;
    pick.thumb = std::move(copy.thumb);
    co_return pick;
}

void TossSender::addLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        setStatus(QStringLiteral("That isn't a link."));
        return;
    }
    TossPick pick;
    pick.kind = TossPick::Kind::Link;
    pick.name = url.host().isEmpty() ? trimmed : url.host();
    pick.link = trimmed;
    append(std::move(pick));
    Haptics::shared().selection();
}

void TossSender::remove(const TossPick &pick)
{
    if (pick.file)
        QFile::remove(*pick.file);
    m_unstaged.remove(pick.id);
    if (m_picks.removeIf([&](const TossPick &each) { return each.id == pick.id; }) > 0)
        emit picksChanged();
}

void TossSender::clear()
{
    for (const TossPick &pick : std::as_const(m_picks))
        if (pick.file)
            QFile::remove(*pick.file);
    m_unstaged.clear();
    if (m_picks.isEmpty())
        return;
    m_picks.clear();
    emit picksChanged();
}

QCoro::Task<void> TossSender::send()
{
    if (m_sending || m_picks.isEmpty())
        co_return;
    setSending(true);
    setStatus(std::nullopt);
    const QList<TossPick> run = m_picks;
    const QPointer<TossSender> self(this);
    for (const TossPick &pick : run) {
        const CallOutcome<void> sent = co_await outcomeOf(sendPick(pick));
        if (!self)
            co_return;
        if (sent.cancelled || sent.failure) {
            if (sent.failure) {
                setStatus(sent.failure);
                Haptics::shared().notify(Haptics::Notice::Warning);
            }
            setSending(false);
            co_return;
        }
        remove(pick);
    }
    const QString computer = Words::computer();
    setStatus(run.size() == 1 ? QStringLiteral("On your %1.").arg(computer)
                              : QStringLiteral("All %1 are on your %2.").arg(run.size()).arg(computer));
    Haptics::shared().notify(Haptics::Notice::Success);
    setSending(false);
}

QCoro::Task<void> TossSender::sendPick(TossPick pick)
{
    if (pick.kind == TossPick::Kind::Link && pick.link) {
        const QString link = *pick.link;
        co_await toss::sendLink(m_caller, link, pick.name, m_timeouts);
        co_return;
    }
    if (!pick.file)
        co_return;
    // A copy that was never whole is not announced: the computer would only be told to wait
    // for a file that is not there.
    if (const auto unstaged = m_unstaged.constFind(pick.id); unstaged != m_unstaged.cend())
        throw LinkError(*unstaged);
    const toss::UploadFile file{*pick.file, pick.name, TossPick::raw(pick.kind), pick.size};
    const QPointer<TossSender> self(this);
    const QUuid id = pick.id;
    const qint64 recorded = pick.size;
    const toss::Progress progress = [self, id, recorded](qint64 sent) {
        if (self && recorded >= 1)
            self->setProgress(id, double(sent) / double(recorded));
    };
    co_await toss::sendFile(m_caller, file, m_timeouts, progress);
}

void TossSender::setProgress(const QUuid &id, double progress)
{
    for (TossPick &pick : m_picks) {
        if (pick.id == id) {
            pick.progress = progress;
            emit picksChanged();
            return;
        }
    }
}

void TossSender::append(TossPick pick)
{
    m_picks.append(std::move(pick));
    emit picksChanged();
}

void TossSender::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}

void TossSender::countBatch(int change)
{
    const bool was = isLoading();
    m_batches += change;
    if (was != isLoading())
        emit loadingChanged();
}

void TossSender::setStatus(std::optional<QString> status)
{
    if (m_status == status)
        return;
    m_status = std::move(status);
    emit statusChanged();
}
