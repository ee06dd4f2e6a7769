#include "link/LinkCodec.h"

#include "link/LinkFailure.h"

#include <sodium.h>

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

void ensureSodium()
{
    // sodium_init is thread-safe and idempotent; failing means no secure random source.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw LinkError(QStringLiteral("The message couldn't be unlocked with this pairing."));
}

} // namespace

static_assert(crypto_aead_chacha20poly1305_ietf_NPUBBYTES == LinkCodec::nonceSize);
static_assert(crypto_aead_chacha20poly1305_ietf_ABYTES == LinkCodec::tagSize);
static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == LinkCodec::keySize);

QByteArray LinkCodec::seal(QByteArrayView plaintext, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    ensureSodium();
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(out, nonceSize);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out + nonceSize, &written, bytes(plaintext), size_t(plaintext.size()),
                                              bytes(context), size_t(context.size()), nullptr, out, bytes(key));
    return box;
}

QByteArray LinkCodec::open(QByteArrayView box, QByteArrayView key, QByteArrayView context)
{
    checkKey(key);
    if (box.size() < nonceSize + tagSize)
        throw LinkError(QStringLiteral("The message is too short to be genuine."));
    ensureSodium();
    QByteArray plaintext(box.size() - nonceSize - tagSize, Qt::Uninitialized);
    unsigned long long written = 0;
    const int status = crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plaintext.data()),
                                                                 &written, nullptr, bytes(box) + nonceSize,
                                                                 size_t(box.size() - nonceSize), bytes(context),
                                                                 size_t(context.size()), bytes(box), bytes(key));
    if (status != 0)
        throw LinkError(QStringLiteral("The message couldn't be unlocked with this pairing."));
    return plaintext;
}
