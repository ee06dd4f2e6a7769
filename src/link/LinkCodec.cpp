#include "link/LinkCodec.h"

#include "link/LinkFailure.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <limits>
#include <memory>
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

// Runs the AEAD over `length` bytes from `in` into `out`: sealing writes `tag`, opening checks it.
bool crypt(bool sealing, QByteArrayView key, const unsigned char *nonce, QByteArrayView context,
           const unsigned char *in, qsizetype length, unsigned char *out, unsigned char *tag)
{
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
