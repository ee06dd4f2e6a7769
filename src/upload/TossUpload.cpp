#include "TossUpload.h"

#include "link/LinkFailure.h"
#include "wire/PairingRecords.h"
#include "wire/TossRecords.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <openssl/evp.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

void Sha256::Free::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

void Sha256::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(m_context.get(), bytes.data(), size_t(bytes.size()));
}

QString Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(m_context.get(), digest, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), qsizetype(size)).toHex());
}

qsizetype base64Size(qsizetype bytes)
{
    return (bytes / 3 + (bytes % 3 ? 1 : 0)) * 4;
}

namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Whole groups of three bytes, two characters at a time from a table of every 12-bit pair.
void base64Groups(char *out, const unsigned char *in, qsizetype groups)
{
    using Pair = std::array<char, 2>;
    static const std::array<Pair, 4096> pairs = [] {
        std::array<Pair, 4096> table{};
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = {base64Alphabet[i >> 6], base64Alphabet[i & 63]};
        return table;
    }();
    for (qsizetype i = 0; i < groups; ++i, in += 3, out += 4) {
        const unsigned group = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | unsigned(in[2]);
        std::memcpy(out, pairs[group >> 12].data(), sizeof(Pair));
        std::memcpy(out + 2, pairs[group & 0xfff].data(), sizeof(Pair));
    }
}

#if defined(__x86_64__)
// Eight groups at a time on AVX2 (Muła and Lemire's way): each 32-bit lane takes one group's
// bytes, splits them into four 6-bit values by two multiplications, and a table of offsets turns
// each value into its character. A round reads 32 bytes, from four before its 24 to four after
// them, so the rounds start at the third group and end before the last one; returns the groups
// written, the rest being the table's.
__attribute__((target("avx2"))) qsizetype base64GroupsAvx2(char *out, const unsigned char *in, qsizetype groups)
{
    if (groups < 12)
        return 0;
    const qsizetype rounds = (groups - 4) / 8;
    const __m256i shuffle = _mm256_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1, //
                                            14, 15, 13, 14, 11, 12, 10, 11, 8, 9, 7, 8, 5, 6, 4, 5);
    const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0, //
                                             65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    base64Groups(out, in, 2);
    const unsigned char *from = in + 6;
    char *to = out + 8;
    for (qsizetype round = 0; round < rounds; ++round, from += 24, to += 32) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i_u *>(from - 4));
        const __m256i lanes = _mm256_shuffle_epi8(loaded, shuffle);
        const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(lanes, _mm256_set1_epi32(0x0fc0fc00)),
                                                _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(lanes, _mm256_set1_epi32(0x003f03f0)),
                                               _mm256_set1_epi32(0x01000010));
        const __m256i values = _mm256_or_si256(high, low);
        __m256i which = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
        which = _mm256_sub_epi8(which, _mm256_cmpgt_epi8(values, _mm256_set1_epi8(25)));
        const __m256i text = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, which));
        _mm256_storeu_si256(reinterpret_cast<__m256i_u *>(to), text);
    }
    return 2 + rounds * 8;
}
#endif

} // namespace

void base64Into(char *out, QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    const qsizetype rest = bytes.size() % 3;
    qsizetype done = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        done = base64GroupsAvx2(out, in, whole);
#endif
    base64Groups(out + done * 4, in + done * 3, whole - done);
    in += whole * 3;
    out += whole * 4;
    if (rest) {
        const unsigned group = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0);
        out[0] = base64Alphabet[group >> 18];
        out[1] = base64Alphabet[(group >> 12) & 63];
        out[2] = rest == 2 ? base64Alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

QByteArray base64(QByteArrayView bytes)
{
    QByteArray text(base64Size(bytes.size()), Qt::Uninitialized);
    base64Into(text.data(), bytes);
    return text;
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
    const qsizetype size = base64Size(bytes.size());
    return std::make_shared<const LinkSession::WrittenText>(LinkSession::WrittenText{
        dataName, size, [bytes = std::move(bytes)](char *out) { base64Into(out, bytes); }});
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

// The pieces from `index` read and their calls made ready, in one task on the pool: one, or a few
// when they are small. The last may end the file (an error, or no more bytes), and none follows it.
QCoro::Task<std::vector<ReadyPiece>> readyPieces(Caller call, QString id, qint64 index,
                                                 std::shared_ptr<PieceReader> reader, qint64 chunk)
{
    const qint64 count = std::clamp<qint64>(batchBytes / chunk, 1, mostInABatch);
    // Taken here, where the connection in force is known, one for each call; the task seals with a
    // copy of the first's half.
    std::vector<Sealing> sealings;
    if (call.sealing)
        for (qint64 i = 0; i < count; ++i)
            sealings.push_back(call.sealing());
    std::optional<LinkSession::Sealer> sealer;
    if (!sealings.empty())
        sealer = sealings.front().sealer;
    // Read even when small: a file may be on a slow disk, and the screen never waits for it.
    // Without a sealing, the piece's text is made here, for the call the main thread makes of it.
    const bool encode = sealings.empty();
    QFuture<std::vector<PieceReader::Piece>> reading = QtConcurrent::run(
        [reader, chunk, count, sealer = std::move(sealer), id, index, encode] {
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
                    piece.params = chunkParams(id, at, base64(std::exchange(piece.bytes, {})));
                }
            }
            return pieces;
        });
    std::vector<PieceReader::Piece> pieces = co_await reading;
    std::vector<ReadyPiece> ready;
    ready.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        PieceReader::Piece &piece = pieces[i];
        if (piece.error || piece.size == 0)
            ready.push_back({piece.size, piece.error, {}});
        else if (!sealings.empty())
            ready.push_back({piece.size, std::nullopt,
                             sealings[i].ready(chunkMethod, std::move(piece.params), std::move(piece.sealed))});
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
    std::optional<QCoro::Task<std::vector<ReadyPiece>>> ahead;
    const auto take = [&](std::vector<ReadyPiece> pieces) {
        read += qint64(pieces.size());
        for (ReadyPiece &piece : pieces)
            ready.push_back(std::move(piece));
        if (!ready.empty() && !endsTheFile(ready.back()))
            ahead.emplace(readyPieces(call, id, read, reader, chunk));
    };
    std::vector<ReadyPiece> first = co_await readyPieces(call, id, read, reader, chunk);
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
            QCoro::Task<std::vector<ReadyPiece>> made = std::move(*ahead);
            ahead.reset();
            std::vector<ReadyPiece> pieces = co_await std::move(made);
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
            if (ahead)
                co_await std::move(*ahead);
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
