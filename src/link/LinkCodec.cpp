#include "link/LinkCodec.h"

#include "link/CryptoEngine.h"
#include "link/LinkFailure.h"
#include "platform/EngineLibrary.h"

#include <QThreadPool>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

const CryptoEngine *cryptoEngine()
{
    return platform::engineTable<CryptoEngine>(cryptoEngineFile, "kx_crypto_engine");
}

namespace {

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

void checkKey(QByteArrayView key)
{
    if (key.size() != LinkCodec::keySize)
        throw LinkError(QStringLiteral("The pairing key is the wrong size."));
}

const QString lockedOut = QStringLiteral("The message couldn't be unlocked with this pairing.");

// The engine, ready to draw random bytes; a box can be neither sealed nor opened without it.
const CryptoEngine &crypto()
{
    const CryptoEngine *engine = cryptoEngine();
    if (!engine || !engine->ready())
        throw LinkError(lockedOut);
    return *engine;
}

// A long box is opened in parts side by side: the tag over the ciphertext is taken part after
// part on the calling thread, the stream each part was sealed with is worked out from its own block
// count on the pool, and a part is opened only once the tag has gone over it, as it is opened in
// its own bytes. Nothing is handed back before the tag has been checked.
struct PartedOpening
{
    qsizetype length = 0;
    qsizetype partBytes = 0;
    int parts = 0;
    std::array<unsigned char, LinkCodec::keySize> key{};
    std::array<unsigned char, LinkCodec::nonceSize> nonce{};
    const CryptoEngine *engine = nullptr;
    const unsigned char *in = nullptr;
    unsigned char *out = nullptr;

    std::mutex mutex;
    std::condition_variable partReady;
    std::condition_variable allOpened;
    int macked = 0; // parts the tag has gone over
    int next = 0;   // the next part to open
    int opened = 0;
    bool failed = false;

    PartedOpening() = default;
    PartedOpening(const PartedOpening &) = delete;
    PartedOpening &operator=(const PartedOpening &) = delete;
    ~PartedOpening() { engine->wipe(key.data(), key.size()); }
};

// Opens the parts the tag has gone over until none is left; on the pool and on the caller.
void openParts(PartedOpening &opening)
{
    std::unique_lock lock(opening.mutex);
    for (;;) {
        opening.partReady.wait(lock, [&] { return opening.next < opening.macked || opening.next >= opening.parts; });
        if (opening.next >= opening.parts)
            return;
        const int part = opening.next++;
        lock.unlock();
        const qsizetype from = qsizetype(part) * opening.partBytes;
        const qsizetype size = std::min(opening.partBytes, opening.length - from);
        // The text starts at block 1: block 0 gives the tag's key.
        const bool done = opening.engine->streamXor(opening.key.data(), opening.nonce.data(), quint32(1 + from / 64),
                                                    opening.in + from, size_t(size), opening.out + from);
        lock.lock();
        opening.failed |= !done;
        if (++opening.opened == opening.parts)
            opening.allOpened.notify_all();
    }
}

// Whether the box's tag is the one its context and ciphertext give, its text opened into `out`
// either way (`out` may be `in`): parts of `partBytes` (a whole number of blocks), on up to
// `helpers` threads of the pool beside the caller.
bool openInParts(const CryptoEngine &engine, QByteArrayView key, const unsigned char *nonce, QByteArrayView context,
                 const unsigned char *in, qsizetype length, unsigned char *out, const unsigned char *tag,
                 qsizetype partBytes, int helpers)
{
    if (partBytes <= 0 || partBytes % 64 != 0)
        return false;
    const auto opening = std::make_shared<PartedOpening>();
    opening->length = length;
    opening->partBytes = partBytes;
    opening->parts = int((length + partBytes - 1) / partBytes);
    std::copy_n(bytes(key), LinkCodec::keySize, opening->key.begin());
    std::copy_n(nonce, LinkCodec::nonceSize, opening->nonce.begin());
    opening->engine = &engine;
    opening->in = in;
    opening->out = out;

    // The tag's one-time key: the first 32 bytes of block 0.
    unsigned char macKey[32] = {};
    void *mac = engine.streamXor(opening->key.data(), nonce, 0, macKey, sizeof macKey, macKey)
        ? engine.tagBegin(macKey)
        : nullptr;
    engine.wipe(macKey, sizeof macKey);
    if (!mac)
        return false;

    // A helper the pool starts late finds every part taken and leaves; it holds the state alone.
    for (int i = 0; i < std::min(helpers, opening->parts - 1); ++i)
        if (!QThreadPool::globalInstance()->tryStart([opening] { openParts(*opening); }))
            break;

    static constexpr unsigned char zeros[16] = {};
    const auto padding = [](qsizetype size) { return size_t((16 - size % 16) % 16); };
    bool good = context.isEmpty()
        || (engine.tagAdd(mac, bytes(context), size_t(context.size()))
            && engine.tagAdd(mac, zeros, padding(context.size())));
    for (int part = 0; part < opening->parts; ++part) {
        const qsizetype from = qsizetype(part) * partBytes;
        const qsizetype size = std::min(partBytes, length - from);
        good = good && engine.tagAdd(mac, in + from, size_t(size));
        {
            const std::lock_guard lock(opening->mutex);
            opening->macked = part + 1;
        }
        opening->partReady.notify_one();
    }
    // Helpers still waiting find the last parts taken, or take them.
    opening->partReady.notify_all();
    unsigned char lengths[16];
    for (int i = 0; i < 8; ++i) {
        lengths[i] = static_cast<unsigned char>(quint64(context.size()) >> (8 * i));
        lengths[8 + i] = static_cast<unsigned char>(quint64(length) >> (8 * i));
    }
    unsigned char computed[LinkCodec::tagSize];
    good = good && engine.tagAdd(mac, zeros, padding(length)) && engine.tagAdd(mac, lengths, sizeof lengths);
    good = engine.tagEnd(mac, computed) && good;

    openParts(*opening);
    std::unique_lock lock(opening->mutex);
    opening->allOpened.wait(lock, [&] { return opening->opened == opening->parts; });
    return good && !opening->failed && engine.sameTag(computed, tag);
}

// Threads of the pool a long box is opened on beside the caller: the tag goes over a part in a
// quarter of the time a thread takes to open it.
constexpr int openingHelpers = 3;
constexpr qsizetype openingPart = 256 * 1024;

// Runs the AEAD over `length` bytes from `in` into `out`: sealing writes `tag`, opening checks it.
bool crypt(const CryptoEngine &engine, bool sealing, QByteArrayView key, const unsigned char *nonce,
           QByteArrayView context, const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
    if (!sealing && length >= LinkCodec::openedInPartsFrom)
        return openInParts(engine, key, nonce, context, in, length, out, tag, openingPart, openingHelpers);
    return engine.crypt(sealing, bytes(key), nonce, bytes(context), size_t(context.size()), in, size_t(length), out,
                        tag);
}

} // namespace

QByteArray LinkCodec::seal(QByteArrayView plaintext, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    const CryptoEngine &engine = crypto();
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    engine.randomBytes(out, nonceSize);
    if (!crypt(engine, true, key, out, context, bytes(plaintext), plaintext.size(), out + nonceSize,
               out + nonceSize + plaintext.size()))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    return box;
}

void LinkCodec::sealInPlace(QByteArray &box, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    const CryptoEngine &engine = crypto();
    if (box.size() < nonceSize)
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    const qsizetype length = box.size() - nonceSize;
    box.resize(box.size() + tagSize);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    engine.randomBytes(out, nonceSize);
    // Both ciphers seal a text over itself.
    unsigned char *text = out + nonceSize;
    if (!crypt(engine, true, key, out, context, text, length, text, text + length))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
}

namespace {

const CryptoEngine &checkOpenable(QByteArrayView box, QByteArrayView key)
{
    checkKey(key);
    if (box.size() < LinkCodec::nonceSize + LinkCodec::tagSize)
        throw LinkError(QStringLiteral("The message is too short to be genuine."));
    return crypto();
}

} // namespace

QByteArray LinkCodec::open(QByteArrayView box, QByteArrayView key, QByteArrayView context)
{
    const CryptoEngine &engine = checkOpenable(box, key);
    const qsizetype length = box.size() - nonceSize - tagSize;
    QByteArray plaintext(length, Qt::Uninitialized);
    unsigned char tag[tagSize];
    std::copy_n(bytes(box) + nonceSize + length, tagSize, tag);
    if (!crypt(engine, false, key, bytes(box), context, bytes(box) + nonceSize, length,
               reinterpret_cast<unsigned char *>(plaintext.data()), tag))
        throw LinkError(lockedOut);
    return plaintext;
}

QByteArray LinkCodec::open(QByteArray &&box, QByteArrayView key, QByteArrayView context)
{
    QByteArray taken = std::exchange(box, QByteArray());
    if (!taken.isDetached())
        return open(QByteArrayView(taken), key, context);
    const CryptoEngine &engine = checkOpenable(taken, key);
    const qsizetype length = taken.size() - nonceSize - tagSize;
    unsigned char tag[tagSize];
    std::copy_n(bytes(taken) + nonceSize + length, tagSize, tag);
    // Both ciphers open a text over itself; OpenSSL checks the tag only after, so a box that fails
    // is dropped with the bytes it left.
    auto *text = reinterpret_cast<unsigned char *>(taken.data()) + nonceSize;
    if (!crypt(engine, false, key, bytes(taken), context, text, length, text, tag))
        throw LinkError(lockedOut);
    taken.truncate(nonceSize + length);
    taken.remove(0, nonceSize); // moves where the array starts, copies nothing
    return taken;
}

QByteArray LinkCodec::openInParts(QByteArray &&box, QByteArrayView key, QByteArrayView context, qsizetype partBytes,
                                  int helpers)
{
    QByteArray taken = std::exchange(box, QByteArray());
    const CryptoEngine &engine = checkOpenable(taken, key);
    taken.detach();
    const qsizetype length = taken.size() - nonceSize - tagSize;
    unsigned char tag[tagSize];
    std::copy_n(bytes(taken) + nonceSize + length, tagSize, tag);
    auto *text = reinterpret_cast<unsigned char *>(taken.data()) + nonceSize;
    if (!::openInParts(engine, key, bytes(taken), context, text, length, text, tag, partBytes, helpers))
        throw LinkError(lockedOut);
    taken.truncate(nonceSize + length);
    taken.remove(0, nonceSize);
    return taken;
}
