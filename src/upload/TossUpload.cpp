#include "TossUpload.h"

#include "link/LinkFailure.h"
#include "wire/PairingRecords.h"
#include "wire/TossRecords.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace toss {

QString Sha256::hex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&m_state, digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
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

// The staged file, read and encoded one piece at a time on the thread pool while the piece before
// is hashed beside it. Reading and hashing each run one piece at a time, and the main thread starts
// the next of either only once the last one's future has finished, so neither needs a lock.
struct PieceReader
{
    struct Piece
    {
        QByteArray bytes; // empty at the end of the file
        QString base64;
        std::optional<QString> error;
    };

    QFile file;
    Sha256 hash;
    QFuture<void> hashing; // of the last piece read

    explicit PieceReader(const QString &path) : file(path) {}

    Piece next(qint64 chunk)
    {
        QByteArray bytes = file.read(chunk);
        if (file.error() != QFileDevice::NoError)
            return {{}, {}, file.errorString()};
        QString base64 = QString::fromLatin1(bytes.toBase64());
        return {std::move(bytes), std::move(base64), std::nullopt};
    }
};

// A piece read and its "toss.chunk" call made ready; no call at the end of the file or on an error.
struct ReadyPiece
{
    qint64 size = 0;
    std::optional<QString> error;
    Send send;
};

QCoro::Task<ReadyPiece> readyPiece(Caller call, QString id, qint64 index, std::shared_ptr<PieceReader> reader,
                                   qint64 chunk)
{
    QFuture<PieceReader::Piece> reading = QtConcurrent::run([reader, chunk] { return reader->next(chunk); });
    PieceReader::Piece piece = co_await reading;
    const qint64 size = piece.bytes.size();
    if (piece.error || size == 0)
        co_return ReadyPiece{size, piece.error, {}};
    JSONObject params = withId(id);
    params.insert_or_assign(QStringLiteral("index"), JSONValue(double(index)));
    params.insert_or_assign(QStringLiteral("data"), JSONValue(std::move(piece.base64)));
    Send send = call(QStringLiteral("toss.chunk"), std::move(params));
    // Hashed in turn; waiting here for the piece before keeps the bytes waiting on the hash to two
    // pieces at most.
    co_await reader->hashing;
    reader->hashing = QtConcurrent::run([reader, bytes = std::move(piece.bytes)] { reader->hash.add(bytes); });
    co_return ReadyPiece{size, std::nullopt, std::move(send)};
}

// Sends the pieces of an open file and its digest. The next piece is read and its call made ready
// while this one is on its way, so at most two are in memory: the one sent and the next.
QCoro::Task<void> sendOpenFile(Caller call, QString id, std::shared_ptr<PieceReader> reader, qint64 chunk,
                               Timeouts timeouts, Progress progress, Duplicate duplicate)
{
    qint64 index = 0;
    qint64 sent = 0;
    ReadyPiece piece = co_await readyPiece(call, id, index, reader, chunk);
    for (;;) {
        if (piece.error)
            throw LinkError(*piece.error);
        if (piece.size == 0)
            break;
        QCoro::Task<ReadyPiece> ahead = readyPiece(call, id, index + 1, reader, chunk);
        std::exception_ptr failure;
        try {
            co_await runReady(piece.send, timeouts.chunk, duplicate);
        } catch (...) {
            failure = std::current_exception();
        }
        // The piece read meanwhile is done with the file before the file closes.
        ReadyPiece next = co_await std::move(ahead);
        if (failure)
            std::rethrow_exception(failure);
        sent += piece.size;
        ++index;
        progress(sent);
        piece = std::move(next);
    }
    co_await reader->hashing;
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
