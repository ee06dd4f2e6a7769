/*
 * Drives one event's sheet: show() decodes the photo and starts the download, which fetches the
 * clip part by part into a temporary file and moves it into place once whole. ready() then
 * publishes the path, which sharing and saving prefer over the photo. Closing or destroying the
 * model cancels the token the download was started with, and its scope guards clean up. Model and
 * coroutines run on the main thread; the removal of leftovers runs on a pool thread, so the set of
 * live temporaries has a mutex.
 */
#include "camera/CameraEventSheetModel.h"

#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "kit/Format.h"
#include "kit/PictureDecoder.h"
#include "link/CallOutcome.h"
#include "platform/AudioSession.h"
#include "platform/OwnFiles.h"
#include "platform/PhotoLibrary.h"
#include "platform/ShareSheet.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Limits the call for each part, not the whole clip.
constexpr double clipTimeout = 40;

QString hashed(const QString &id)
{
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<QDateTime> momentOf(double at)
{
    // Cut to whole seconds before the conversion: 12.9 becomes 12000 ms.
    const std::optional<qint64> msecs = Number::rounded(std::floor(at) * 1000);
    if (!msecs)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(*msecs);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

// The temporary files of the downloads under way in this program: a download enters its own
// before it creates it, and the pool removes only those not entered.
class LiveTemporaries
{
public:
    void enter(const QString &path)
    {
        const QMutexLocker locked(&m_mutex);
        m_live.insert(path);
    }

    void leave(const QString &path)
    {
        const QMutexLocker locked(&m_mutex);
        m_live.remove(path);
    }

    // Removes the temporary files in `folder`, one event's own, that no download under way
    // holds: left by a program that ended half-way.
    void removeLeftovers(const QString &folder)
    {
        // Hidden is needed because the temporary names begin with a dot.
        QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (entries.hasNext()) {
            const QString path = entries.next();
            if (!path.endsWith(QLatin1String(".part")))
                continue;
            // Held over both the lookup and the removal, so a download cannot enter a path between
            // the two and lose its file.
            const QMutexLocker locked(&m_mutex);
            if (!m_live.contains(path))
                QFile::remove(path);
        }
    }

private:
    QMutex m_mutex;
    QSet<QString> m_live;
};

LiveTemporaries &liveTemporaries()
{
    static LiveTemporaries live;
    return live;
}

} // namespace

CameraEventSheetModel::CameraEventSheetModel(QObject *parent) : ScreenModel(parent) {}

CameraEventSheetModel::~CameraEventSheetModel()
{
    m_cancel.cancel();
}

void CameraEventSheetModel::show(CameraEventDTO event)
{
    // A second call would start a second download and swap the event under the first.
    if (m_shown)
        return;
    m_shown = true;
    m_event = std::move(event);
    if (std::optional<QByteArray> bytes = m_event.thumb.bytes())
        decodePhoto(*bytes);
    if (hasClip())
        download(m_cancel);
}

QString CameraEventSheetModel::title() const
{
    const std::optional<QDateTime> moment = momentOf(m_event.at);
    return moment ? DateText::dateAndTime(*moment, QLocale()) : QStringLiteral("–");
}

QString CameraEventSheetModel::progressText() const
{
    // Rounded down, so 0.999 shows 99% and 100% appears only when everything has come.
    const int percent = int(std::floor(std::clamp(m_progress, 0.0, 1.0) * 100));
    return QStringLiteral("Getting the clip… %1%").arg(percent);
}

QUrl CameraEventSheetModel::clipUrl() const
{
    return m_clip.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_clip);
}

QString CameraEventSheetModel::clipsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/CameraClips");
}

QString CameraEventSheetModel::clipPath(const CameraEventDTO &event)
{
    const std::optional<QString> stamp = fileStamp(event.at);
    const QString name = stamp ? QStringLiteral("Security camera %1.mp4").arg(*stamp)
                               : QStringLiteral("Security camera.mp4");
    return clipsFolder() + u'/' + hashed(event.id) + u'/' + name;
}

QString CameraEventSheetModel::photosFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/CameraPhotos");
}

std::optional<QString> CameraEventSheetModel::fileStamp(double at)
{
    const std::optional<QDateTime> moment = momentOf(at);
    if (!moment)
        return std::nullopt;
    // The C locale keeps digits and layout the same whatever the phone's language, and dots stand
    // in for colons, which some file systems refuse in names.
    return QLocale::c().toString(moment->toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
}

QCoro::Task<void> CameraEventSheetModel::decodePhoto(QByteArray bytes)
{
    QPointer<CameraEventSheetModel> self(this);
    const QImage photo = co_await kit::decodePictureLater(bytes, kit::PictureBounds::fromOutside(64, {1600, 1200}));
    // A photo that cannot be decoded leaves m_photo null, so the sheet shows none and sharedFile()
    // offers none.
    if (!self || photo.isNull())
        co_return;
    m_photo = photo;
    emit photoChanged();
}

QCoro::Task<void> CameraEventSheetModel::download(CancelToken cancel)
{
    QPointer<CameraEventSheetModel> self(this);
    const QString target = clipPath(m_event);
    // A download puts a clip under this name only after finish() succeeded, so a file found here
    // is taken as whole. A symbolic link is not accepted.
    if (QFileInfo(target).isFile() && !QFileInfo(target).isSymLink()) {
        ready(target);
        co_return;
    }
    platform::makePrivateFolder(clipsFolder());
    const QString folder = QFileInfo(target).path();
    platform::makePrivateFolder(folder);
    platform::NewFile file;
    // The temporary file sits in the clip's own folder, hidden, under a name of this sheet's own:
    // another sheet of the event, opened as this one closes, has its own. So an event's
    // leftovers are found in its own folder, off the main thread, and the cache is never read
    // whole.
    const QString temporary = folder + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::Id128)
        + QStringLiteral(".part");
    liveTemporaries().enter(temporary);
    if (file.create(temporary) != platform::Named::Done) {
        liveTemporaries().leave(temporary);
        setProblem(file.errorString());
        co_return;
    }
    // Started after this download's own file is entered, so that one is spared. The job holds just
    // the folder's path and may outlive the sheet.
    QThreadPool::globalInstance()->start([folder] { liveTemporaries().removeLeftovers(folder); });
    // Covers every early exit from here on: the temporary file goes and its entry with it. It is
    // declared after `file`, so it runs while `file` still exists.
    auto discard = qScopeGuard([&file, temporary] {
        file.discard();
        liveTemporaries().leave(temporary);
    });
    m_downloading = true;
    emit progressChanged();
    // Runs on success too, and must test `self` because the model may be gone by then. Since it
    // runs at scope end, clipChanged comes before downloading turns false.
    const auto stopped = qScopeGuard([&] {
        if (self) {
            m_downloading = false;
            emit progressChanged();
        }
    });

    qint64 received = 0;
    qint64 total = m_event.clipBytes.value_or(0);
    bool tooBig = false;
    while (!cancel.isCancelled()) {
        // The offset is the number of bytes written so far: a clip of 1,000,000 bytes in parts of
        // 400,000 is asked for at 0, 400,000 and 800,000, with progress 0.4, 0.8 and 1.
        const JSONObject params{{QStringLiteral("id"), JSONValue(m_event.id)},
                                {QStringLiteral("offset"), JSONValue(double(received))}};
        QCoro::Task<CameraClipPartDTO> call =
            LinkClient::shared().call<CameraClipPartDTO>(QStringLiteral("camera.clip"), params, clipTimeout, cancel);
        const CallOutcome<CameraClipPartDTO> part = co_await outcomeOf(std::move(call));
        // Tested before any member is touched; a closed sheet ends here without showing a problem.
        if (!self || part.cancelled || cancel.isCancelled())
            co_return;
        if (part.failure) {
            setProblem(*part.failure);
            co_return;
        }
        const std::optional<QByteArray> bytes = part.value->data.bytes();
        // An empty part would never move the offset on, so it ends the loop; the test for
        // completeness below then decides.
        if (!bytes || bytes->isEmpty())
            break;
        // Tested before writing, so the file never grows past the ceiling; reaching it exactly is
        // allowed.
        if (received + bytes->size() > m_ceiling) {
            tooBig = true;
            break;
        }
        if (!file.write(*bytes)) {
            setProblem(file.errorString());
            co_return;
        }
        received += bytes->size();
        total = part.value->total;
        // A total below 1 must not be divided by, and a last part running past the total still
        // counts as 1.
        setProgress(total >= 1 ? std::min(double(received) / double(total), 1.0) : 0);
        if (received >= total)
            break;
    }
    // The loop also ends when a handler of progressChanged closes the sheet; that is no incomplete
    // clip, so no problem is shown.
    if (cancel.isCancelled())
        co_return;
    // The test for a total below 1 is needed because 0 bytes of 0 would otherwise pass as whole.
    if (tooBig || total < 1 || received < total) {
        setProblem(incomplete);
        co_return;
    }
    if (!file.finish()) {
        setProblem(file.errorString());
        co_return;
    }
    const platform::Named placed = file.moveTo(target);
    if (placed == platform::Named::Failed) {
        setProblem(file.errorString());
        co_return;
    }
    // From here the guard must not run: when the move was done, the file is the clip. Its entry is
    // therefore removed by hand, and the taken case discards its own copy.
    discard.dismiss();
    liveTemporaries().leave(temporary);
    if (placed == platform::Named::Taken)
        file.discard(); // another sheet of this event placed the same clip first
    ready(target);
}

void CameraEventSheetModel::ready(const QString &clip)
{
    // The clip's sound plays as a video's does; whether the session takes that is no matter.
    platform::AudioSession::shared().setUse(platform::AudioSession::Use::ClipPlayback);
    m_clip = clip;
    emit clipChanged();
}

void CameraEventSheetModel::close()
{
    // The download notices this at its next test of the token and removes its temporary file.
    m_cancel.cancel();
}

void CameraEventSheetModel::cannotPlay()
{
    const QString text = QStringLiteral("This clip can't be played here. You can still save or share it.");
    // A player may report the same trouble repeatedly; it is signalled once. m_clip stays set, so
    // saving and sharing still work.
    if (m_playbackProblem == text)
        return;
    m_playbackProblem = text;
    emit playbackProblemChanged();
}

QString CameraEventSheetModel::sharedFile()
{
    if (!m_clip.isEmpty())
        return m_clip;
    // For an event with a clip that is not here yet, nothing is handed on rather than the photo in
    // its place.
    if (hasClip() || m_photo.isNull())
        return {};
    // Has a value here: m_photo is set only from these same bytes, and the event never changes
    // after show(). The file gets the bytes as they came, not the decoded picture.
    const std::optional<QByteArray> bytes = m_event.thumb.bytes();
    // Private, and fresh each time: never the shared temporary folder, never through a link.
    const QString path = photosFolder() + u'/' + hashed(m_event.id) + QStringLiteral(".jpg");
    platform::makePrivateFolder(photosFolder());
    QFile::remove(path);
    platform::NewFile file;
    if (file.create(path) != platform::Named::Done || !file.write(*bytes) || !file.finish()) {
        // The error text is read before discard() touches the file.
        setNotice(file.errorString());
        file.discard();
        return {};
    }
    return path;
}

void CameraEventSheetModel::share()
{
    const QString file = sharedFile();
    if (file.isEmpty())
        return;
    handOn(file);
}

QCoro::Task<void> CameraEventSheetModel::handOn(QString file)
{
    const QPointer<CameraEventSheetModel> self(this);
    using Outcome = platform::ShareSheet::Outcome;
    const Outcome outcome = co_await platform::ShareSheet::shared().share(file);
    if (!self)
        co_return;
    // Any other outcome clears the notice an earlier save or share left.
    setNotice(outcome == Outcome::PathCopied ? QStringLiteral("Couldn't share the file. Copied where it is.")
                                             : QString());
}

void CameraEventSheetModel::save()
{
    const QString file = sharedFile();
    // An empty m_clip means the file is the photo, so this flag tells the library which kind it
    // gets.
    if (!file.isEmpty())
        saveFile(file, !m_clip.isEmpty());
}

QCoro::Task<void> CameraEventSheetModel::saveFile(QString file, bool video)
{
    QPointer<CameraEventSheetModel> self(this);
    const std::optional<QString> refusal =
        co_await platform::PhotoLibrary::shared().save(file, video, QStringLiteral("Security camera"));
    if (!self)
        co_return;
    // A refusal carries its own text; none means the file was saved.
    setNotice(refusal.value_or(video ? QStringLiteral("The clip is in your Pictures.")
                                     : QStringLiteral("The photo is in your Pictures.")));
}

void CameraEventSheetModel::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}
