#pragma once

#include <cstddef>
#include <cstdint>

// The cryptography engine library (see platform/EngineLibrary.h): the boxes' AEAD, the random
// bytes and stream the link draws, and SHA-256, over libsodium and OpenSSL's libcrypto. Loaded
// with the first box sealed or opened, the first request made or the first file hashed, not with
// the program: neither library is mapped, nor relocated, before the window's first frame.
// Every function may be called from any thread.
inline constexpr const char *cryptoEngineFile = "libkx_crypto_engine.so";

struct CryptoEngine
{
    // Whether the random source is there; without it nothing else may be called.
    bool (*ready)();
    void (*randomBytes)(unsigned char *out, std::size_t size);
    // ChaCha20-Poly1305 (IETF) over `length` bytes from `in` into `out` (which may be `in`), with
    // `context` as the associated data: sealing writes `tag`, opening checks it. False when the
    // box does not open or the cipher failed.
    bool (*crypt)(bool sealing, const unsigned char *key, const unsigned char *nonce, const unsigned char *context,
                  std::size_t contextSize, const unsigned char *in, std::size_t length, unsigned char *out,
                  unsigned char *tag);
    // ChaCha20's (IETF) key stream, `size` bytes of it.
    void (*stream)(unsigned char *out, std::size_t size, const unsigned char *nonce, const unsigned char *key);
    // The same stream from block `block` on, laid over `length` bytes of `in` into `out` (which may
    // be `in`): a long box is opened in parts, each from its own block.
    bool (*streamXor)(const unsigned char *key, const unsigned char *nonce, std::uint32_t block,
                      const unsigned char *in, std::size_t length, unsigned char *out);
    // A Poly1305 tag taken piece by piece under a 32-byte one-time key; null when it cannot be
    // begun. tagEnd puts the 16 bytes and frees it, whether or not it could.
    void *(*tagBegin)(const unsigned char *key);
    bool (*tagAdd)(void *tag, const unsigned char *bytes, std::size_t size);
    bool (*tagEnd)(void *tag, unsigned char *out);
    // Whether two 16-byte tags are the same, in a time that does not tell where they differ.
    bool (*sameTag)(const unsigned char *a, const unsigned char *b);
    // Zeroes `size` bytes where the compiler cannot leave it out.
    void (*wipe)(void *bytes, std::size_t size);
    // A SHA-256 taken piece by piece; null when it cannot be begun.
    void *(*hashBegin)();
    void (*hashAdd)(void *hash, const void *bytes, std::size_t size);
    // Puts the 32 bytes of the digest and frees the hash.
    void (*hashEnd)(void *hash, unsigned char *digest);
    void (*hashFree)(void *hash);
};

// The engine, loaded at its first call; null when the library is not there.
const CryptoEngine *cryptoEngine();

// The library's one export: its engine, never destroyed.
extern "C" const CryptoEngine *kx_crypto_engine();
