#include "link/CryptoEngine.h"

#include "platform/EngineExport.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// sodium_init is thread-safe and idempotent; failing means no secure random source.
bool ready()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void randomBytes(unsigned char *out, std::size_t size)
{
    randombytes_buf(out, size);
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
constexpr std::size_t wideFrom = 4096;

bool sodiumCrypt(bool sealing, const unsigned char *key, const unsigned char *nonce, const unsigned char *context,
                 std::size_t contextSize, const unsigned char *in, std::size_t length, unsigned char *out,
                 unsigned char *tag)
{
    if (sealing)
        return crypto_aead_chacha20poly1305_ietf_encrypt_detached(out, tag, nullptr, in, length, context, contextSize,
                                                                  nullptr, nonce, key)
            == 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt_detached(out, nullptr, in, length, tag, context, contextSize,
                                                              nonce, key)
        == 0;
}

bool wideCrypt(bool sealing, const unsigned char *key, const unsigned char *nonce, const unsigned char *context,
               std::size_t contextSize, const unsigned char *in, std::size_t length, unsigned char *out,
               unsigned char *tag)
{
    constexpr int tagSize = 16;
    const EVP_CIPHER *cipher = chacha20Poly1305();
    // One context per thread, set up afresh for every box: making one costs a small box's time.
    thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> box(EVP_CIPHER_CTX_new(),
                                                                                           EVP_CIPHER_CTX_free);
    // OpenSSL counts in int.
    constexpr auto most = std::size_t(std::numeric_limits<int>::max());
    if (!cipher || !box || length > most || contextSize > most)
        return false;
    int written = 0;
    if (EVP_CipherInit_ex2(box.get(), cipher, key, nonce, sealing ? 1 : 0, nullptr) != 1
        || (contextSize > 0 && EVP_CipherUpdate(box.get(), nullptr, &written, context, int(contextSize)) != 1)
        || (length > 0 && EVP_CipherUpdate(box.get(), out, &written, in, int(length)) != 1))
        return false;
    if (!sealing && EVP_CIPHER_CTX_ctrl(box.get(), EVP_CTRL_AEAD_SET_TAG, tagSize, tag) != 1)
        return false;
    if (EVP_CipherFinal_ex(box.get(), out + length, &written) != 1)
        return false;
    return !sealing || EVP_CIPHER_CTX_ctrl(box.get(), EVP_CTRL_AEAD_GET_TAG, tagSize, tag) == 1;
}

bool crypt(bool sealing, const unsigned char *key, const unsigned char *nonce, const unsigned char *context,
           std::size_t contextSize, const unsigned char *in, std::size_t length, unsigned char *out, unsigned char *tag)
{
    return length < wideFrom ? sodiumCrypt(sealing, key, nonce, context, contextSize, in, length, out, tag)
                             : wideCrypt(sealing, key, nonce, context, contextSize, in, length, out, tag);
}

void stream(unsigned char *out, std::size_t size, const unsigned char *nonce, const unsigned char *key)
{
    crypto_stream_chacha20_ietf(out, size, nonce, key);
}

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

// On OpenSSL, for the vector units, as a long box's AEAD is.
bool streamXor(const unsigned char *key, const unsigned char *nonce, std::uint32_t block, const unsigned char *in,
               std::size_t length, unsigned char *out)
{
    thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> stream(EVP_CIPHER_CTX_new(),
                                                                                              EVP_CIPHER_CTX_free);
    // OpenSSL's IV for ChaCha20: the block counter, little-endian, then the 12 bytes of nonce.
    unsigned char iv[16];
    for (int i = 0; i < 4; ++i)
        iv[i] = static_cast<unsigned char>(block >> (8 * i));
    std::memcpy(iv + 4, nonce, 12);
    int written = 0;
    return chacha20() && stream && length <= std::size_t(std::numeric_limits<int>::max())
        && EVP_CipherInit_ex2(stream.get(), chacha20(), key, iv, 1, nullptr) == 1
        && EVP_CipherUpdate(stream.get(), out, &written, in, int(length)) == 1 && written == int(length);
}

void *tagBegin(const unsigned char *key)
{
    EVP_MAC_CTX *tag = poly1305() ? EVP_MAC_CTX_new(poly1305()) : nullptr;
    if (tag && EVP_MAC_init(tag, key, 32, nullptr) == 1)
        return tag;
    EVP_MAC_CTX_free(tag);
    return nullptr;
}

bool tagAdd(void *tag, const unsigned char *bytes, std::size_t size)
{
    return EVP_MAC_update(static_cast<EVP_MAC_CTX *>(tag), bytes, size) == 1;
}

bool tagEnd(void *tag, unsigned char *out)
{
    std::size_t size = 0;
    const bool done = EVP_MAC_final(static_cast<EVP_MAC_CTX *>(tag), out, &size, 16) == 1 && size == 16;
    EVP_MAC_CTX_free(static_cast<EVP_MAC_CTX *>(tag));
    return done;
}

bool sameTag(const unsigned char *a, const unsigned char *b)
{
    return crypto_verify_16(a, b) == 0;
}

void wipe(void *bytes, std::size_t size)
{
    sodium_memzero(bytes, size);
}

// On OpenSSL: it uses the processor's SHA instructions, several times as fast as a portable hash.
void *hashBegin()
{
    EVP_MD_CTX *hash = EVP_MD_CTX_new();
    if (hash && EVP_DigestInit_ex(hash, EVP_sha256(), nullptr) == 1)
        return hash;
    EVP_MD_CTX_free(hash);
    return nullptr;
}

void hashAdd(void *hash, const void *bytes, std::size_t size)
{
    EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(hash), bytes, size);
}

void hashEnd(void *hash, unsigned char *digest)
{
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(hash), digest, &size);
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(hash));
}

void hashFree(void *hash)
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(hash));
}

const CryptoEngine engine{
    .ready = &ready,
    .randomBytes = &randomBytes,
    .crypt = &crypt,
    .stream = &stream,
    .streamXor = &streamXor,
    .tagBegin = &tagBegin,
    .tagAdd = &tagAdd,
    .tagEnd = &tagEnd,
    .sameTag = &sameTag,
    .wipe = &wipe,
    .hashBegin = &hashBegin,
    .hashAdd = &hashAdd,
    .hashEnd = &hashEnd,
    .hashFree = &hashFree,
};

} // namespace

KX_ENGINE_EXPORT const CryptoEngine *kx_crypto_engine()
{
    return &engine;
}
