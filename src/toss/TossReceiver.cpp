#include "TossReceiver.h"

#include "cancel/CancelToken.h"
#include "link/CallOutcome.h"
#include "platform/FileNames.h"
#include "platform/FolderReading.h"
#include "platform/Haptics.h"
#include "platform/OwnFiles.h"
#include "platform/PhotoLibrary.h"
#include "platform/UrlOpener.h"
#include "toss/TossCaller.h"
#include "upload/SafeName.h"
#include "wire/Record.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <tuple>

namespace {

using platform::Haptics;

// A download that brings far more than its offered size is not the file offered.
constexpr qint64 slack = 16 * 1024 * 1024;

// Replies this long (a piece's, never an error's) may have the next piece asked for before they
// are read.
constexpr qsizetype aheadFrom = 64 * 1024;

// A copy for the photo library, the file itself staying in the Toss library.
QCoro::Task<QString> saveToPhotos(QString file, bool video)
{
    using platform::PhotoLibrary;
    const PhotoLibrary::Access access = co_await PhotoLibrary::shared().requestAddAccess();
    if (access != PhotoLibrary::Access::Authorized && access != PhotoLibrary::Access::Limited)
        co_return QStringLiteral(
            "Saved in your Toss library. To put photos straight into Photos, allow it in Settings, Kestrel, Photos.");
    const std::optional<QString> refusal = co_await PhotoLibrary::shared().save(file, video, QStringLiteral("Toss"));
    if (refusal)
        co_return QStringLiteral("Saved in your Toss library (Photos said no: %1).").arg(*refusal);
    co_return QStringLiteral("Saved to Photos.");
}

QString notWhole(const TossOfferDTO &offer)
{
    return offer.name + QStringLiteral(" didn't arrive whole. Try again.");
}

// Twice the offered size and the slack, or the largest size when that does not fit.
qint64 ceilingOf(qint64 offered)
{
    qint64 ceiling = 0;
    if (__builtin_mul_overflow(std::max<qint64>(offered, 0), 2, &ceiling)
        || __builtin_add_overflow(ceiling, slack, &ceiling))
        return std::numeric_limits<qint64>::max();
    return ceiling;
}

// Lets go of `old` on the thread pool: a library of many files takes a while to free.
void dropElsewhere(QList<QString> old)
{
    QThreadPool::globalInstance()->start(
        [dropped = std::make_shared<QList<QString>>(std::move(old))]() mutable { dropped.reset(); });
}

} // namespace

// What a read of the folder found: nothing when a newer read had begun, or when the library is
// as it was.
struct TossReceiver::Read
{
    std::optional<QList<QString>> library;

    // The files of the library, newest first by their modification dates, each read once; a
    // date that cannot be read counts as the distant past, and equal dates keep the folder's
    // own order. Hidden entries and partial files are left out.
    static Read of(QString removing, QList<QString> before, quint64 generation,
                   std::shared_ptr<std::atomic<quint64>> newest)
    {
        if (!removing.isEmpty())
            platform::fileNames::remove(removing);
        if (generation != newest->load())
            return {};
        struct Entry
        {
            qint64 modified = 0;
            QString path;
        };
        const QString folder = TossReceiver::folder();
        const QString prefix = folder + u'/';
        const platform::FolderReading reading(folder);
        using Listed = platform::FolderReading::Listed;
        // The looks, as many as the listing takes, are shared out in parts; the parts' entries,
        // put back in the folder's order, sort as the whole listing would.
        constexpr qsizetype partSize = 4096;
        std::vector<std::vector<Entry>> parts(reading.partsOf(partSize));
        reading.inParts(partSize, [&](size_t n, qsizetype from, qsizetype to) {
            std::vector<Entry> &part = parts[n];
            part.reserve(size_t(to - from));
            reading.look(
                from, to,
                [](const QString &name, Listed listed) {
                    return listed != Listed::Folder && !name.startsWith(u'.')
                        && !name.endsWith(QLatin1String(".part"));
                },
                [&part, &prefix](platform::FolderEntry &&entry) {
                    if (entry.kind != platform::FolderEntry::Kind::Folder)
                        part.push_back({entry.modified, prefix + entry.name});
                });
        });
        if (generation != newest->load())
            return {};
        std::vector<Entry> entries;
        size_t total = 0;
        for (const std::vector<Entry> &part : parts)
            total += part.size();
        entries.reserve(total);
        for (std::vector<Entry> &part : parts)
            std::move(part.begin(), part.end(), std::back_inserter(entries));
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &a, const Entry &b) { return a.modified > b.modified; });
        QList<QString> library;
        library.reserve(qsizetype(entries.size()));
        for (Entry &entry : entries)
            library.append(std::move(entry.path));
        if (library == before)
            return {};
        return {std::move(library)};
    }
};

// The partial file of a download, written and hashed one piece at a time on the thread pool: the
// next piece's work starts only after the previous one's future has finished.
struct TossReceiver::PieceWriter
{
    struct Written
    {
        qint64 size = 0;
        bool garbled = false; // not strict base64
        std::optional<QString> error;
    };

    platform::NewFile file;
    toss::Sha256 hash;
    // Every piece is decoded into this one buffer, written and hashed from there: no fresh
    // memory for each piece's bytes.
    QByteArray bytes;

    Written add(const wire::Base64Utf8 &data)
    {
        if (!wire::fromBase64Into(QByteArrayView(data.utf8), bytes))
            return {0, true, std::nullopt};
        if (!file.write(bytes))
            return {0, false, file.errorString()};
        hash.add(bytes);
        return {bytes.size(), false, std::nullopt};
    }
};

TossReceiver::TossReceiver(QObject *parent) : QObject(parent), m_caller(toss::linkClientCaller())
{
    m_reads.setMaxThreadCount(1);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_firstPending)
                read(QString());
        },
        Qt::QueuedConnection);
}

TossReceiver::~TossReceiver()
{
    // Reads still to come only remove what they were given; the pool waits for them as it goes.
    m_newest->store(std::numeric_limits<quint64>::max());
}

QString TossReceiver::folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Toss");
    QDir().mkpath(folder);
    return folder;
}

void TossReceiver::reload()
{
    read(QString());
}

QCoro::Task<void> TossReceiver::read(QString removing)
{
    const QPointer<TossReceiver> self(this);
    const bool wasReading = reading();
    m_firstPending = false;
    const quint64 generation = ++m_begun;
    m_newest->store(generation);
    if (!wasReading)
        emit readingChanged();
    QFuture<Read> pending = QtConcurrent::run(&m_reads, &Read::of, std::move(removing), m_library, generation,
                                              m_newest);
    co_await pending;
    // Taken out of the future rather than copied: a copy would leave the future holding the list,
    // and a read that no longer publishes would then let its whole list go here, on the main
    // thread, as its future goes.
    Read found = pending.takeResult();
    if (!self || generation != m_begun) {
        if (found.library)
            dropElsewhere(std::move(*found.library));
        co_return; // the newer read publishes
    }
    m_ended = generation;
    if (found.library) {
        dropElsewhere(std::exchange(m_library, std::move(*found.library)));
        emit libraryChanged();
    }
    emit readingChanged();
}

QString TossReceiver::unique(const QString &path, bool withPart) const
{
    // Anything holding a name takes it, a link too.
    const auto free = [this, withPart](const QString &candidate) {
        return !m_held.contains(candidate) && !platform::isTaken(candidate)
            && !(withPart && platform::isTaken(candidate + QStringLiteral(".part")));
    };
    if (free(path))
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 2;; ++n) {
        const QString candidate = info.path() + u'/' + base + u' ' + QString::number(n) + extension;
        if (free(candidate))
            return candidate;
    }
}

QCoro::Task<void> TossReceiver::accept(TossOfferDTO offer)
{
    if (m_taking.contains(offer.id))
        co_return;
    // Only web links go to the system; anything else offered as a link is taken as a file.
    const QUrl url = offer.link ? QUrl(*offer.link, QUrl::StrictMode) : QUrl();
    if (offer.kind == QLatin1String("link") && platform::isWebLink(url)) {
        const QPointer<TossReceiver> self(this);
        const QString taken = QStringLiteral("toss.taken");
        co_await runIgnoringFailure(taken, offer.id);
        const bool opened = co_await platform::UrlOpener::shared().openWaiting(url);
        if (!self)
            co_return;
        if (!opened) {
            setNotice(linkFailure);
            Haptics::shared().notify(Haptics::Notice::Warning);
            co_return;
        }
        Haptics::shared().notify(Haptics::Notice::Success);
        co_return;
    }
    // Held from now on, so a second download of the same name chooses another.
    const QString destination = unique(folder() + u'/' + toss::safeName(offer.name), true);
    m_held.insert(destination);
    setTaking(offer.id, 0.0);
    co_await download(offer, destination);
}

QCoro::Task<void> TossReceiver::download(TossOfferDTO offer, QString destination)
{
    const QPointer<TossReceiver> self(this);
    const auto writer = std::make_shared<PieceWriter>();
    const CallOutcome<std::optional<QString>> fetched = co_await outcomeOf(
        fetchInto(offer, destination + QStringLiteral(".part"), writer));
    // A fetch that ran to its end may still have failed: its value is that failure's text.
    std::optional<QString> failure = fetched.value ? *fetched.value : fetched.failure;
    const bool cancelled = fetched.cancelled;
    if (failure || cancelled || !self) {
        writer->file.discard();
        if (!self)
            co_return;
    }
    m_held.remove(destination);
    // Something may have taken the name meanwhile: nothing is overwritten.
    QString placed;
    if (!failure && !cancelled) {
        std::tie(placed, failure) = place(writer->file, destination);
        if (failure)
            writer->file.discard();
    }
    if (failure || cancelled) {
        if (failure) {
            setNotice(*failure);
            Haptics::shared().notify(Haptics::Notice::Warning);
        }
        setTaking(offer.id, std::nullopt);
        co_return;
    }
    const QString taken = QStringLiteral("toss.taken");
    co_await runIgnoringFailure(taken, offer.id);
    if (!self)
        co_return;
    QString notice = offer.name + QStringLiteral(" is in your Toss library below. Tap Share to save it to Files.");
    if (offer.kind == QLatin1String("photo") || offer.kind == QLatin1String("video")) {
        const bool video = offer.kind == QLatin1String("video");
        notice = co_await saveToPhotos(placed, video);
        if (!self)
            co_return;
    }
    setNotice(notice);
    const QString nothingRemoved;
    co_await read(nothingRemoved);
    if (!self)
        co_return;
    Haptics::shared().notify(Haptics::Notice::Success);
    setTaking(offer.id, std::nullopt);
}

std::pair<QString, std::optional<QString>> TossReceiver::place(platform::NewFile &file, const QString &destination)
{
    for (;;) {
        const QString placed = unique(destination, false);
        switch (file.moveTo(placed)) {
        case platform::Named::Done:
            return {placed, std::nullopt};
        case platform::Named::Taken:
            continue; // taken since it was looked at: the next free name
        case platform::Named::Failed:
            return {QString(), file.errorString()};
        }
    }
}

QCoro::Task<std::optional<QString>> TossReceiver::fetchInto(TossOfferDTO offer, QString part,
                                                            std::shared_ptr<PieceWriter> writer)
{
    const QPointer<TossReceiver> self(this);
    const toss::Caller caller = m_caller;
    if (writer->file.create(part) != platform::Named::Done)
        throw LinkError(writer->file.errorString());
    const qint64 ceiling = ceilingOf(offer.size);
    qint64 received = 0;
    // The next piece is asked for while this one is written, so at most two are in memory. What
    // the written piece tells comes first: in turn, the next piece would not have been asked for.
    QFuture<PieceWriter::Written> writing;
    bool pending = false;
    bool writingLast = false; // the piece being written said it was the last
    bool writingEnd = false; // nothing follows the piece being written
    // A long reply is opened and read on the pool, a while the next fetch need not wait for: when
    // the file cannot end with the reply just come (it holds fewer of the file's bytes than three
    // quarters of its length, the base64 of them), the next piece is asked for at once, before the
    // reply is read. Still one fetch at a time on the link; when the file ends before its offered
    // size after all, that fetch is awaited and what it answers dropped.
    // A task runs until it first waits: the request is on its way before the piece that asked for
    // it is handed to the writer and before the fetch after it is made ready. The fetch sent is
    // kept until its task has ended, since the task may use what it holds.
    toss::Send sending;
    std::optional<QCoro::Task<JSONValue>> sent;
    toss::Send next;
    qint64 made = 0; // the index of the fetch in `next`
    bool sentEarly = false;
    // A reply may come while its fetch is being sent (the task runs until it first waits): nothing
    // is asked for early then, the loop asks in turn.
    bool starting = false;
    qint64 heard = 0; // at most this many bytes of the file came in the replies so far
    std::function<void()> sendNext;
    const auto early = std::make_shared<toss::Arrived>([&, self](qsizetype bytes) {
        heard = std::min(heard + bytes / 4 * 3 + 3, std::numeric_limits<qint64>::max() / 2);
        if (!self || starting || sent || sentEarly || writingEnd || bytes < aheadFrom || heard >= offer.size)
            return;
        sentEarly = true;
        sendNext();
    });
    // Each fetch is made ready while the one before is under way; the last one made is never sent.
    const auto fetchOf = [&caller, &offer, told = std::weak_ptr<toss::Arrived>(early)](qint64 index) {
        JSONObject params;
        params.insert_or_assign(QStringLiteral("id"), JSONValue(offer.id));
        params.insert_or_assign(QStringLiteral("index"), JSONValue(double(index)));
        if (!caller.prepareHeard)
            return caller(QStringLiteral("toss.fetch"), std::move(params));
        // Told only while this download runs.
        return caller.prepareHeard(QStringLiteral("toss.fetch"), std::move(params), [told](qsizetype bytes) {
            if (const std::shared_ptr<toss::Arrived> arrived = told.lock())
                (*arrived)(bytes);
        });
    };
    next = fetchOf(0);
    sendNext = [&] {
        sending = std::exchange(next, toss::Send());
        starting = true;
        sent.emplace(sending(fetchTimeout));
        starting = false;
        next = fetchOf(++made);
    };
    sendNext();
    // Why the download stops short, if it does: told once no fetch is on its way any more.
    std::exception_ptr stop;
    std::optional<QString> told;
    for (;;) {
        std::optional<JSONValue> result;
        std::exception_ptr failure;
        if (sent) {
            QCoro::Task<JSONValue> fetch = std::move(*sent);
            sent.reset();
            try {
                result = co_await std::move(fetch);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (pending) {
            const PieceWriter::Written written = co_await writing;
            pending = false;
            if (written.garbled) {
                stop = std::make_exception_ptr(LinkFailure::garbled());
                break;
            }
            if (written.error) {
                stop = std::make_exception_ptr(LinkError(*written.error));
                break;
            }
            received += written.size;
            if (received > ceiling) {
                told = notWhole(offer);
                break;
            }
            if (!self)
                break;
            self->setTaking(offer.id, offer.size < 1 ? 1.0 : double(received) / double(offer.size));
            // An empty piece ends the download: short of the offered size, the file did not come whole.
            if (written.size == 0 && !writingLast && received < offer.size) {
                told = notWhole(offer);
                break;
            }
            if (writingEnd)
                break;
        }
        if (failure) {
            stop = failure;
            break;
        }
        const auto piece = wire::tryDecode<TossChunkDTO>(*result);
        if (!piece) {
            stop = std::make_exception_ptr(LinkFailure::garbled());
            break;
        }
        const wire::Base64Utf8 data = piece->data;
        // Strict base64 of no bytes is the empty text, and of some bytes never is.
        writingLast = piece->last;
        writingEnd = piece->last || data.utf8.isEmpty();
        if (!writingEnd && !sentEarly)
            sendNext();
        sentEarly = false;
        writing = QtConcurrent::run([writer, data] { return writer->add(data); });
        pending = true;
    }
    // A fetch still on its way (asked for before the piece that failed was read, or while it was
    // written) ends before the failure is told: nothing of the download runs on after it, and
    // nothing more is asked for when it comes.
    writingEnd = true;
    if (sent) {
        QCoro::Task<JSONValue> fetch = std::move(*sent);
        sent.reset();
        try {
            co_await std::move(fetch);
        } catch (...) {
            // What it answers is not read.
        }
    }
    if (stop)
        std::rethrow_exception(stop);
    if (told || !self)
        co_return told;
    if (!writer->file.finish())
        throw LinkError(writer->file.errorString());
    if (offer.sha256 && offer.sha256->toLower() != writer->hash.hex())
        co_return notWhole(offer);
    co_return std::nullopt;
}

QCoro::Task<void> TossReceiver::decline(TossOfferDTO offer)
{
    const QString method = QStringLiteral("toss.decline");
    co_await runIgnoringFailure(method, offer.id);
    Haptics::shared().impact(Haptics::Impact::Light);
}

void TossReceiver::deleteFile(QString file)
{
    if (m_library.removeOne(file))
        emit libraryChanged();
    read(std::move(file));
}

QCoro::Task<void> TossReceiver::runIgnoringFailure(QString method, QString id)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("id"), JSONValue(id));
    try {
        co_await toss::run(m_caller, method, params, answerTimeout);
    } catch (const std::exception &) {
        // The computer keeps or drops the offer on its own; nothing here depends on the answer.
    }
}

void TossReceiver::setTaking(const QString &id, std::optional<double> share)
{
    if (share)
        m_taking.insert(id, *share);
    else if (!m_taking.remove(id))
        return;
    emit takingChanged();
}

void TossReceiver::setNotice(QString notice)
{
    m_notice = std::move(notice);
    emit noticeChanged();
}

QVariantMap TossReceiver::takingVariant() const
{
    QVariantMap taking;
    for (auto it = m_taking.cbegin(); it != m_taking.cend(); ++it)
        taking.insert(it.key(), it.value());
    return taking;
}
