#include "TossUpload.h"

#include "link/LinkFailure.h"
#include "wire/PairingRecords.h"
#include "wire/TossRecords.h"

#include <QFile>

#include <exception>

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

// Sends the file's pieces and its digest; the file is closed on every way out.
QCoro::Task<void> sendPieces(Caller call, QString id, qint64 chunk, UploadFile file, Timeouts timeouts,
                             Progress progress)
{
    // Below one byte nothing would be sent and the file would pass as sent; far above, one piece
    // would exhaust memory.
    if (chunk < 1 || chunk > maximumChunk)
        throw LinkFailure::garbled();
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly))
        throw LinkError(source.errorString());
    Sha256 hash;
    qint64 index = 0;
    qint64 sent = 0;
    for (;;) {
        const QByteArray piece = source.read(chunk);
        if (source.error() != QFileDevice::NoError)
            throw LinkError(source.errorString());
        if (piece.isEmpty())
            break;
        hash.add(piece);
        JSONObject params = withId(id);
        params.insert_or_assign(QStringLiteral("index"), JSONValue(double(index)));
        params.insert_or_assign(QStringLiteral("data"), JSONValue(QString::fromLatin1(piece.toBase64())));
        const QString method = QStringLiteral("toss.chunk");
        co_await run(call, method, params, timeouts.chunk);
        sent += piece.size();
        ++index;
        progress(sent);
    }
    JSONObject params = withId(id);
    params.insert_or_assign(QStringLiteral("sha256"), JSONValue(hash.hex()));
    const QString method = QStringLiteral("toss.end");
    co_await run(call, method, params, timeouts.end);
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
