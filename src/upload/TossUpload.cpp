#include "TossUpload.h"

#include "link/CryptoEngine.h"
#include "link/LinkFailure.h"
#include "wire/PairingRecords.h"
#include "wire/TossRecords.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace toss {

void Sha256::Free::operator()(void *hash) const
{
    cryptoEngine()->hashFree(hash);
}

Sha256::Sha256()
{
    const CryptoEngine *engine = cryptoEngine();
    m_hash.reset(engine ? engine->hashBegin() : nullptr);
    if (!m_hash)
        throw std::bad_alloc();
}

void Sha256::add(QByteArrayView bytes)
{
    cryptoEngine()->hashAdd(m_hash.get(), bytes.data(), size_t(bytes.size()));
}

QString Sha256::hex()
{
    if (!m_hash)
        return {};
    std::array<unsigned char, 32> digest{};
    cryptoEngine()->hashEnd(m_hash.release(), digest.data());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(digest.data()), qsizetype(digest.size())).toHex());
}

QCoro::Task<JSONValue> call(Caller caller, QString method, JSONObject params, double timeout)
{
    const Send send = caller(std::move(method), std::move(params));
    co_return co_await send(timeout);
}

namespace {

// Sends a call whose one-line outcome is not read; the computer's duplicate answer counts as done
// unless `duplicate` says it fails.
QCoro::Task<void> runReady(Send send, double timeout, Duplicate duplicate)
{
    try {
        const JSONValue result = co_await send(timeout);
        if (!wire::tryDecode<NoteDTO>(result))
            throw LinkFailure::garbled();
    } catch (const LinkFailure &failure) {
        if (failure.kind() != LinkFailure::Case::AlreadyDone || duplicate == Duplicate::Fails)
            throw;
    }
}

} // namespace

QCoro::Task<void> run(Caller call, QString method, JSONObject params, double timeout, Duplicate duplicate)
{
    const Send send = call(std::move(method), std::move(params));
    co_await runReady(send, timeout, duplicate);
}

namespace {

JSONObject withId(const QString &id)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("id"), JSONValue(id));
    return params;
}

// The staged file, read, hashed and encoded one piece at a time, in one step per piece on the
// thread pool: the main thread starts the next only once the last one has finished, so no lock
// is needed and the pieces are hashed in order.
struct PieceReader
{
    struct Piece
    {
        qint64 size = 0; // 0 at the end of the file
        // The piece's bytes: they stay with its call, which encodes them into its box, and again
        // when it is sealed afresh.
        QByteArray bytes;
        std::optional<QString> error;
        // The call's parameters, and with a sealer the call sealed, its parameters then all but
        // the piece's text, which the box holds.
        JSONObject params;
        std::optional<LinkSession::SealedCall> sealed;
    };

    QFile file;
    Sha256 hash;
    // The buffers pieces are read into, each taken again once no call holds it: the pieces on
    // their way, made ready and being read, and one a call lets go of.
    static constexpr size_t mostBuffers = 12;
    std::vector<QByteArray> buffers;
    size_t oldestBuffer = 0;

    explicit PieceReader(const QString &path) : file(path) {}

    QByteArray &freeBuffer(qint64 chunk)
    {
        for (QByteArray &buffer : buffers)
            if (buffer.size() == chunk && buffer.isDetached())
                return buffer;
        if (buffers.size() < mostBuffers)
            return buffers.emplace_back(qsizetype(chunk), Qt::Uninitialized);
        // A new one in the place of the oldest; whoever holds that keeps it.
        QByteArray &buffer = buffers[oldestBuffer];
        oldestBuffer = (oldestBuffer + 1) % buffers.size();
        buffer = QByteArray(qsizetype(chunk), Qt::Uninitialized);
        return buffer;
    }

    Piece next(qint64 chunk)
    {
        QByteArray &buffer = freeBuffer(chunk);
        const qint64 read = file.read(buffer.data(), chunk);
        if (read < 0 || file.error() != QFileDevice::NoError)
            return {0, {}, file.errorString(), {}, std::nullopt};
        hash.add(QByteArrayView(buffer).first(qsizetype(read)));
        // A short piece, the file's last, is a copy, so the buffer stays whole for the next file.
        return {read, read == chunk ? buffer : buffer.first(qsizetype(read)), std::nullopt, {}, std::nullopt};
    }
};

const QString chunkMethod = QStringLiteral("toss.chunk");
const QString dataName = QStringLiteral("data");

JSONObject chunkParams(const QString &id, qint64 index)
{
    JSONObject params = withId(id);
    params.insert_or_assign(QStringLiteral("index"), JSONValue(double(index)));
    return params;
}

JSONObject chunkParams(const QString &id, qint64 index, QByteArray base64)
{
    JSONObject params = chunkParams(id, index);
    params.insert_or_assign(dataName, JSONValue(JSONValue::Utf8{std::move(base64)}));
    return params;
}

// The piece's base64 text as the box's writer takes it, written where the box holds it.
std::shared_ptr<const LinkSession::WrittenText> dataOf(QByteArray bytes)
{
    const qsizetype size = wire::base64Size(bytes.size());
    return std::make_shared<const LinkSession::WrittenText>(LinkSession::WrittenText{
        dataName, size, [bytes = std::move(bytes)](char *out) { wire::toBase64Into(out, bytes); }});
}

// A piece read and its "toss.chunk" call made ready; no call at the end of the file or on an error.
struct ReadyPiece
{
    qint64 size = 0;
    std::optional<QString> error;
    Send send;
};

// Pieces shorter than this are read a few to a task, as many as make up about this many bytes:
// each task costs a wake-up of a pool thread and one of the main thread for its end, which at
// small pieces is a good part of a piece's time on the main thread.
constexpr qint64 batchBytes = 256 * 1024;
constexpr qint64 mostInABatch = 8;

bool endsTheFile(const ReadyPiece &piece)
{
    return piece.error || piece.size == 0;
}

// The pieces from `index` being read and their calls sealed, in one task on the pool: one, or a few
// when they are small. The last may end the file (an error, or no more bytes), and none follows it.
// Nothing tells the main thread when the task ends: the upload looks when it needs the pieces, so a
// task that ended meanwhile costs it no wake-up and no turn of the event loop.
struct Reading
{
    // Taken on the main thread, where the connection in force is known, one for each call.
    std::vector<Sealing> sealings;
    QFuture<std::vector<PieceReader::Piece>> pieces;
};

Reading startReading(const Caller &call, const QString &id, qint64 index, std::shared_ptr<PieceReader> reader,
                     qint64 chunk)
{
    const qint64 count = std::clamp<qint64>(batchBytes / chunk, 1, mostInABatch);
    Reading reading;
    if (call.sealing)
        for (qint64 i = 0; i < count; ++i)
            reading.sealings.push_back(call.sealing());
    // The task seals with a copy of the first's half.
    std::optional<LinkSession::Sealer> sealer;
    if (!reading.sealings.empty())
        sealer = reading.sealings.front().sealer;
    // Read even when small: a file may be on a slow disk, and the screen never waits for it.
    // Without a sealing, the piece's text is made here, for the call the main thread makes of it.
    const bool encode = reading.sealings.empty();
    reading.pieces = QtConcurrent::run([reader = std::move(reader), chunk, count, sealer = std::move(sealer), id,
                                        index, encode] {
        std::vector<PieceReader::Piece> pieces;
        for (qint64 at = index; at < index + count; ++at) {
            PieceReader::Piece &piece = pieces.emplace_back(reader->next(chunk));
            if (piece.error || piece.size == 0)
                break;
            if (sealer) {
                piece.params = chunkParams(id, at);
                piece.sealed = sealer->seal(chunkMethod, piece.params, dataOf(std::exchange(piece.bytes, {})),
                                            QDateTime::currentDateTimeUtc());
            } else if (encode) {
                piece.params = chunkParams(id, at, wire::toBase64(std::exchange(piece.bytes, {})));
            }
        }
        return pieces;
    });
    return reading;
}

// The pieces read, once the task has ended, with their calls made ready on the main thread.
QCoro::Task<std::vector<ReadyPiece>> readied(Caller call, Reading reading)
{
    // (Awaited as a QFuture<void>, which copies no result.)
    if (!reading.pieces.isFinished())
        co_await QFuture<void>(reading.pieces);
    // Taken, not copied: the buffers the pieces were read into are free again once their calls end.
    std::vector<PieceReader::Piece> pieces = reading.pieces.takeResult();
    std::vector<ReadyPiece> ready;
    ready.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        PieceReader::Piece &piece = pieces[i];
        if (piece.error || piece.size == 0)
            ready.push_back({piece.size, piece.error, {}});
        else if (!reading.sealings.empty())
            ready.push_back({piece.size, std::nullopt,
                             reading.sealings[i].ready(chunkMethod, std::move(piece.params), std::move(piece.sealed))});
        else
            ready.push_back({piece.size, std::nullopt, call(chunkMethod, std::move(piece.params))});
    }
    co_return ready;
}

// Sends the pieces of an open file and its digest. Pieces are kept on their way: while one
// travels, the next waits ready and the ones after it are read and sealed, so a piece whose
// answer comes early, or a pool thread slow to start, costs the link no wait. The pieces are read
// one after another, each task started once the one before has ended, so the file and the hash
// are never used by two at once.
QCoro::Task<void> sendOpenFile(Caller call, QString id, std::shared_ptr<PieceReader> reader, qint64 chunk,
                               Timeouts timeouts, Progress progress, Duplicate duplicate)
{
    std::deque<ReadyPiece> ready;
    qint64 read = 0; // pieces read, the file's end or error too
    std::optional<Reading> ahead;
    const auto take = [&](std::vector<ReadyPiece> pieces) {
        read += qint64(pieces.size());
        for (ReadyPiece &piece : pieces)
            ready.push_back(std::move(piece));
        if (!ready.empty() && !endsTheFile(ready.back()))
            ahead.emplace(startReading(call, id, read, reader, chunk));
    };
    std::vector<ReadyPiece> first = co_await readied(call, startReading(call, id, read, reader, chunk));
    take(std::move(first));
    qint64 sent = 0;
    while (!ready.empty()) {
        ReadyPiece piece = std::move(ready.front());
        ready.pop_front();
        if (piece.error)
            throw LinkError(*piece.error);
        if (piece.size == 0)
            break;
        QCoro::Task<void> sending = runReady(piece.send, timeouts.chunk, duplicate);
        // The next piece is ready before this one is answered, and the ones after it are begun.
        if (ready.empty() && ahead) {
            Reading made = std::move(*ahead);
            ahead.reset();
            std::vector<ReadyPiece> pieces = co_await readied(call, std::move(made));
            take(std::move(pieces));
        }
        std::exception_ptr failure;
        try {
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The pieces read meanwhile are done with the file before the file closes.
            if (ahead && !ahead->pieces.isFinished())
                co_await QFuture<void>(ahead->pieces);
            std::rethrow_exception(failure);
        }
        sent += piece.size;
        progress(sent);
    }
    JSONObject params = withId(id);
    params.insert_or_assign(QStringLiteral("sha256"), JSONValue(reader->hash.hex()));
    const QString method = QStringLiteral("toss.end");
    co_await run(call, method, params, timeouts.end, duplicate);
}

// Sends the file's pieces and its digest; the file is closed on every way out.
QCoro::Task<void> sendPieces(Caller call, QString id, qint64 chunk, UploadFile file, Timeouts timeouts,
                             Progress progress, Duplicate duplicate)
{
    // Below one byte nothing would be sent and the file would pass as sent; far above, one piece
    // would exhaust memory.
    if (chunk < 1 || chunk > maximumChunk)
        throw LinkFailure::garbled();
    const auto reader = std::make_shared<PieceReader>(file.path);
    if (!reader->file.open(QIODevice::ReadOnly))
        throw LinkError(reader->file.errorString());
    std::exception_ptr failure;
    try {
        co_await sendOpenFile(call, id, reader, chunk, timeouts, progress, duplicate);
    } catch (...) {
        failure = std::current_exception();
    }
    // Here, not on the pool thread that may hold the reader a moment longer.
    reader->file.close();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QCoro::Task<void> sendLink(Caller call, QString url, QString title, Timeouts timeouts, Duplicate duplicate)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("url"), JSONValue(url));
    params.insert_or_assign(QStringLiteral("title"), JSONValue(title));
    const QString method = QStringLiteral("toss.link");
    co_await run(call, method, params, timeouts.link, duplicate);
}

QCoro::Task<void> sendFile(Caller call, UploadFile file, Timeouts timeouts, Progress progress, Duplicate duplicate)
{
    JSONObject announce;
    announce.insert_or_assign(QStringLiteral("name"), JSONValue(file.name));
    announce.insert_or_assign(QStringLiteral("kind"), JSONValue(file.kind));
    announce.insert_or_assign(QStringLiteral("size"), JSONValue(double(file.size)));
    const QString begin = QStringLiteral("toss.begin");
    const JSONValue reply = co_await toss::call(call, begin, announce, timeouts.begin);
    const auto start = wire::tryDecode<TossStartDTO>(reply);
    if (!start)
        throw LinkFailure::garbled();
    std::exception_ptr failure;
    try {
        const QString id = start->id;
        const qint64 chunk = start->chunk;
        co_await sendPieces(call, id, chunk, file, timeouts, progress, duplicate);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        const QString cancel = QStringLiteral("toss.cancel");
        const JSONObject params = withId(start->id);
        co_await run(call, cancel, params, timeouts.cancel);
    } catch (...) {
        // The failure that caused the withdrawal is the one to tell.
    }
    std::rethrow_exception(failure);
}

} // namespace toss
