#include "link/LinkCodec.h"

#include "link/LinkFailure.h"

#include <QThreadPool>

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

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

void ensureSodium()
{
    // sodium_init is thread-safe and idempotent; failing means no secure random source.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw LinkError(lockedOut);
}

// Fetched once and kept for the process's life: fetching it for every box costs more than
// sealing a small one.
const EVP_CIPHER *chacha20Poly1305()
{
    static const EVP_CIPHER *const cipher = EVP_CIPHER_fetch(nullptr, "ChaCha20-Poly1305", nullptr);
    return cipher;
}

// From this length on OpenSSL's AEAD is used, for its vector units: it seals and opens large
// boxes about twice as fast as libsodium, whose set-up costs less on a small one.
constexpr qsizetype wideFrom = 4096;

bool sodiumCrypt(bool sealing, QByteArrayView key, const unsigned char *nonce, QByteArrayView context,
                 const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
    if (sealing)
        return crypto_aead_chacha20poly1305_ietf_encrypt_detached(out, tag, nullptr, in, size_t(length), bytes(context),
                                                                  size_t(context.size()), nullptr, nonce, bytes(key))
            == 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(out, nullptr, in, size_t(length), tag, bytes(context),
                                                              size_t(context.size()), nonce, bytes(key))
        == 0;
}

bool wideCrypt(bool sealing, QByteArrayView key, const unsigned char *nonce, QByteArrayView context,
               const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
    const EVP_CIPHER *cipher = chacha20Poly1305();
    // One context per thread, set up afresh for every box: making one costs a small box's time.
    thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> box(EVP_CIPHER_CTX_new(),
                                                                                           EVP_CIPHER_CTX_free);
    // OpenSSL counts in int.
    if (!cipher || !box || length > std::numeric_limits<int>::max() || context.size() > std::numeric_limits<int>::max())
        return false;
    int written = 0;
    if (EVP_CipherInit_ex2(box.get(), cipher, bytes(key), nonce, sealing ? 1 : 0, nullptr) != 1
        || (!context.isEmpty()
            && EVP_CipherUpdate(box.get(), nullptr, &written, bytes(context), int(context.size())) != 1)
        || (length > 0 && EVP_CipherUpdate(box.get(), out, &written, in, int(length)) != 1))
        return false;
    if (!sealing && EVP_CIPHER_CTX_ctrl(box.get(), EVP_CTRL_AEAD_SET_TAG, int(LinkCodec::tagSize), tag) != 1)
        return false;
    if (EVP_CipherFinal_ex(box.get(), out + length, &written) != 1)
        return false;
    return !sealing || EVP_CIPHER_CTX_ctrl(box.get(), EVP_CTRL_AEAD_GET_TAG, int(LinkCodec::tagSize), tag) == 1;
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
    ~PartedOpening() { sodium_memzero(key.data(), key.size()); }
};

const EVP_CIPHER *chacha20()
{
    static const EVP_CIPHER *const cipher = EVP_CIPHER_fetch(nullptr, "ChaCha20", nullptr);
    return cipher;
}

EVP_MAC *poly1305()
{
    static EVP_MAC *const mac = EVP_MAC_fetch(nullptr, "POLY1305", nullptr);
    return mac;
}

// The stream from block `block` on (the tag's key is block 0, the text starts at block 1) over
// `length` bytes of `in` into `out`.
bool streamXor(const unsigned char *key, const unsigned char *nonce, quint32 block, const unsigned char *in,
               qsizetype length, unsigned char *out)
{
    thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> stream(EVP_CIPHER_CTX_new(),
                                                                                              EVP_CIPHER_CTX_free);
    // OpenSSL's IV for ChaCha20: the block counter, little-endian, then the nonce.
    unsigned char iv[16];
    for (int i = 0; i < 4; ++i)
        iv[i] = static_cast<unsigned char>(block >> (8 * i));
    std::memcpy(iv + 4, nonce, LinkCodec::nonceSize);
    int written = 0;
    return chacha20() && stream && length <= std::numeric_limits<int>::max()
        && EVP_CipherInit_ex2(stream.get(), chacha20(), key, iv, 1, nullptr) == 1
        && EVP_CipherUpdate(stream.get(), out, &written, in, int(length)) == 1 && written == int(length);
}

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
        const bool done = streamXor(opening.key.data(), opening.nonce.data(), quint32(1 + from / 64), opening.in + from,
                                    size, opening.out + from);
        lock.lock();
        opening.failed |= !done;
        if (++opening.opened == opening.parts)
            opening.allOpened.notify_all();
    }
}

// Whether the box's tag is the one its context and ciphertext give, its text opened into `out`
// either way (`out` may be `in`): parts of `partBytes` (a whole number of blocks), on up to
// `helpers` threads of the pool beside the caller.
bool openInParts(QByteArrayView key, const unsigned char *nonce, QByteArrayView context, const unsigned char *in,
                 qsizetype length, unsigned char *out, const unsigned char *tag, qsizetype partBytes, int helpers)
{
    if (!chacha20() || !poly1305() || partBytes <= 0 || partBytes % 64 != 0 || length > std::numeric_limits<int>::max())
        return false;
    const auto opening = std::make_shared<PartedOpening>();
    opening->length = length;
    opening->partBytes = partBytes;
    opening->parts = int((length + partBytes - 1) / partBytes);
    std::copy_n(bytes(key), LinkCodec::keySize, opening->key.begin());
    std::copy_n(nonce, LinkCodec::nonceSize, opening->nonce.begin());
    opening->in = in;
    opening->out = out;

    // The tag's one-time key: the first 32 bytes of block 0.
    unsigned char macKey[32] = {};
    const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac(EVP_MAC_CTX_new(poly1305()), EVP_MAC_CTX_free);
    bool good = mac && streamXor(opening->key.data(), nonce, 0, macKey, sizeof macKey, macKey)
        && EVP_MAC_init(mac.get(), macKey, sizeof macKey, nullptr) == 1;
    sodium_memzero(macKey, sizeof macKey);
    if (!good)
        return false;

    // A helper the pool starts late finds every part taken and leaves; it holds the state alone.
    for (int i = 0; i < std::min(helpers, opening->parts - 1); ++i)
        if (!QThreadPool::globalInstance()->tryStart([opening] { openParts(*opening); }))
            break;

    static constexpr unsigned char zeros[16] = {};
    const auto padding = [](qsizetype size) { return size_t((16 - size % 16) % 16); };
    good = context.isEmpty()
        || (EVP_MAC_update(mac.get(), bytes(context), size_t(context.size())) == 1
            && EVP_MAC_update(mac.get(), zeros, padding(context.size())) == 1);
    for (int part = 0; part < opening->parts; ++part) {
        const qsizetype from = qsizetype(part) * partBytes;
        const qsizetype size = std::min(partBytes, length - from);
        good = good && EVP_MAC_update(mac.get(), in + from, size_t(size)) == 1;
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
    size_t computedSize = 0;
    good = good && EVP_MAC_update(mac.get(), zeros, padding(length)) == 1
        && EVP_MAC_update(mac.get(), lengths, sizeof lengths) == 1
        && EVP_MAC_final(mac.get(), computed, &computedSize, sizeof computed) == 1 && computedSize == sizeof computed;

    openParts(*opening);
    std::unique_lock lock(opening->mutex);
    opening->allOpened.wait(lock, [&] { return opening->opened == opening->parts; });
    return good && !opening->failed && crypto_verify_16(computed, tag) == 0;
}

// Threads of the pool a long box is opened on beside the caller: the tag goes over a part in a
// quarter of the time a thread takes to open it.
constexpr int openingHelpers = 3;
constexpr qsizetype openingPart = 256 * 1024;

// Runs the AEAD over `length` bytes from `in` into `out`: sealing writes `tag`, opening checks it.
bool crypt(bool sealing, QByteArrayView key, const unsigned char *nonce, QByteArrayView context,
           const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
    if (!sealing && length >= LinkCodec::openedInPartsFrom)
        return openInParts(key, nonce, context, in, length, out, tag, openingPart, openingHelpers);
    return length < wideFrom ? sodiumCrypt(sealing, key, nonce, context, in, length, out, tag)
                             : wideCrypt(sealing, key, nonce, context, in, length, out, tag);
}

} // namespace

QByteArray LinkCodec::seal(QByteArrayView plaintext, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    ensureSodium();
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(out, nonceSize);
    if (!crypt(true, key, out, context, bytes(plaintext), plaintext.size(), out + nonceSize,
               out + nonceSize + plaintext.size()))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    return box;
}

void LinkCodec::sealInPlace(QByteArray &box, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    ensureSodium();
    if (box.size() < nonceSize)
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
    const qsizetype length = box.size() - nonceSize;
    box.resize(box.size() + tagSize);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(out, nonceSize);
    // Both ciphers seal a text over itself.
    unsigned char *text = out + nonceSize;
    if (!crypt(true, key, out, context, text, length, text, text + length))
        throw LinkError(QStringLiteral("The message couldn't be sealed."));
}

namespace {

void checkOpenable(QByteArrayView box, QByteArrayView key)
{
    checkKey(key);
    if (box.size() < LinkCodec::nonceSize + LinkCodec::tagSize)
        throw LinkError(QStringLiteral("The message is too short to be genuine."));
    ensureSodium();
}

} // namespace

QByteArray LinkCodec::open(QByteArrayView box, QByteArrayView key, QByteArrayView context)
{
    checkOpenable(box, key);
    const qsizetype length = box.size() - nonceSize - tagSize;
    QByteArray plaintext(length, Qt::Uninitialized);
    unsigned char tag[tagSize];
    std::copy_n(bytes(box) + nonceSize + length, tagSize, tag);
    if (!crypt(false, key, bytes(box), context, bytes(box) + nonceSize, length,
               reinterpret_cast<unsigned char *>(plaintext.data()), tag))
        throw LinkError(lockedOut);
    return plaintext;
}

QByteArray LinkCodec::open(QByteArray &&box, QByteArrayView key, QByteArrayView context)
{
    QByteArray taken = std::exchange(box, QByteArray());
    if (!taken.isDetached())
        return open(QByteArrayView(taken), key, context);
    checkOpenable(taken, key);
    const qsizetype length = taken.size() - nonceSize - tagSize;
    unsigned char tag[tagSize];
    std::copy_n(bytes(taken) + nonceSize + length, tagSize, tag);
    // Both ciphers open a text over itself; OpenSSL checks the tag only after, so a box that fails
    // is dropped with the bytes it left.
    auto *text = reinterpret_cast<unsigned char *>(taken.data()) + nonceSize;
    if (!crypt(false, key, bytes(taken), context, text, length, text, tag))
        throw LinkError(lockedOut);
    taken.truncate(nonceSize + length);
    taken.remove(0, nonceSize); // moves where the array starts, copies nothing
    return taken;
}

QByteArray LinkCodec::openInParts(QByteArray &&box, QByteArrayView key, QByteArrayView context, qsizetype partBytes,
                                  int helpers)
{
    QByteArray taken = std::exchange(box, QByteArray());
    checkOpenable(taken, key);
    taken.detach();
    const qsizetype length = taken.size() - nonceSize - tagSize;
    unsigned char tag[tagSize];
    std::copy_n(bytes(taken) + nonceSize + length, tagSize, tag);
    auto *text = reinterpret_cast<unsigned char *>(taken.data()) + nonceSize;
    if (!::openInParts(key, bytes(taken), context, text, length, text, tag, partBytes, helpers))
        throw LinkError(lockedOut);
    taken.truncate(nonceSize + length);
    taken.remove(0, nonceSize);
    return taken;
}
