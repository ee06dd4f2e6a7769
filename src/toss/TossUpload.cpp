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

QCoro::Task<void> run(Caller call, QString method, JSONObject params, double timeout)
{
    try {
        const JSONValue result = co_await call(method, params, timeout);
        if (!wire::tryDecode<NoteDTO>(result))
            throw LinkFailure::garbled();
    } catch (const LinkFailure &failure) {
        if (failure.kind() != LinkFailure::Case::AlreadyDone)
            throw;
    }
}

namespace {

JSONObject withId(const QString &id)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("id"), JSONValue(id));
    return params;
}

// The staged file, read, hashed and encoded one piece at a time on the thread pool. Only one
// piece's work runs at a time, and the main thread touches the hash only once none runs: each
// piece starts after the previous one's future has finished.
struct PieceReader
{
    struct Piece
    {
        QString base64; // empty at the end of the file
        qint64 size = 0;
        std::optional<QString> error;
    };

    QFile file;
    Sha256 hash;

    explicit PieceReader(const QString &path) : file(path) {}

    Piece next(qint64 chunk)
    {
        const QByteArray bytes = file.read(chunk);
        if (file.error() != QFileDevice::NoError)
            return {{}, 0, file.errorString()};
        hash.add(bytes);
        return {QString::fromLatin1(bytes.toBase64()), bytes.size(), std::nullopt};
    }
};

QFuture<PieceReader::Piece> readAhead(const std::shared_ptr<PieceReader> &reader, qint64 chunk)
{
    return QtConcurrent::run([reader, chunk] { return reader->next(chunk); });
}

// Sends the pieces of an open file and its digest. The next piece is read while this one is on
// its way, so at most two are in memory: the one sent and the one read.
QCoro::Task<void> sendOpenFile(Caller call, QString id, std::shared_ptr<PieceReader> reader, qint64 chunk,
                               Timeouts timeouts, Progress progress)
{
    qint64 index = 0;
    qint64 sent = 0;
    PieceReader::Piece piece = co_await readAhead(reader, chunk);
    for (;;) {
        if (piece.error)
            throw LinkError(*piece.error);
        if (piece.size == 0)
            break;
        QFuture<PieceReader::Piece> ahead = readAhead(reader, chunk);
        JSONObject params = withId(id);
        params.insert_or_assign(QStringLiteral("index"), JSONValue(double(index)));
        params.insert_or_assign(QStringLiteral("data"), JSONValue(std::exchange(piece.base64, {})));
        const QString method = QStringLiteral("toss.chunk");
        std::exception_ptr failure;
        try {
            co_await run(call, method, params, timeouts.chunk);
        } catch (...) {
            failure = std::current_exception();
        }
        // The piece read meanwhile is done with the file before the file closes.
        PieceReader::Piece next = co_await ahead;
        if (failure)
            std::rethrow_exception(failure);
        sent += piece.size;
        ++index;
        progress(sent);
        piece = std::move(next);
    }
    JSONObject params = withId(id);
    params.insert_or_assign(QStringLiteral("sha256"), JSONValue(reader->hash.hex()));
    const QString method = QStringLiteral("toss.end");
    co_await run(call, method, params, timeouts.end);
}

// Sends the file's pieces and its digest; the file is closed on every way out.
QCoro::Task<void> sendPieces(Caller call, QString id, qint64 chunk, UploadFile file, Timeouts timeouts,
                             Progress progress)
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
        co_await sendOpenFile(call, id, reader, chunk, timeouts, progress);
    } catch (...) {
        failure = std::current_exception();
    }
    // Here, not on the pool thread that may hold the reader a moment longer.
    reader->file.close();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QCoro::Task<void> sendLink(Caller call, QString url, QString title, Timeouts timeouts)
{
    JSONObject params;
    params.insert_or_assign(QStringLiteral("url"), JSONValue(url));
    params.insert_or_assign(QStringLiteral("title"), JSONValue(title));
    const QString method = QStringLiteral("toss.link");
    co_await run(call, method, params, timeouts.link);
}

QCoro::Task<void> sendFile(Caller call, UploadFile file, Timeouts timeouts, Progress progress)
{
    JSONObject announce;
    announce.insert_or_assign(QStringLiteral("name"), JSONValue(file.name));
    announce.insert_or_assign(QStringLiteral("kind"), JSONValue(file.kind));
    announce.insert_or_assign(QStringLiteral("size"), JSONValue(double(file.size)));
    const QString begin = QStringLiteral("toss.begin");
    const JSONValue reply = co_await call(begin, announce, timeouts.begin);
    const auto start = wire::tryDecode<TossStartDTO>(reply);
    if (!start)
        throw LinkFailure::garbled();
    std::exception_ptr failure;
    try {
        const QString id = start->id;
        const qint64 chunk = start->chunk;
        co_await sendPieces(call, id, chunk, file, timeouts, progress);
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
