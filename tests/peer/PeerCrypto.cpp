/*
 * Seals and opens message boxes, hashes data and builds the pairing code. A box is laid out as
 * nonce, ciphertext and tag, and seal() and open() share chacha() for both directions, so the two
 * must agree on that layout and on the context. Failures differ by side: sealing stops the
 * program, while opening returns nothing, so a test can meet a box that doesn't open. Random bytes
 * come from libsodium, the cipher and the hash from OpenSSL.
 */
#include "PeerCrypto.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <openssl/evp.h>
#include <sodium.h>

#include <cstring>
#include <limits>
#include <memory>

namespace peer {

namespace {

constexpr int keyBytes = 32;
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// Must run before libsodium's random functions are used. sodium_init() returns 1 when the library
// was already started, hence the test for >= 0; the static makes it run once. open() uses only
// OpenSSL and doesn't need it.
void ready()
{
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        qFatal("libsodium could not start");
}

// The single byte 0xFB shows the styles: "+w==" for Standard, "-w==" for UrlSafePadded and "-w"
// for UrlSafe.
QByteArray base64(const QByteArray &data, CodeStyle style)
{
    switch (style) {
    case CodeStyle::UrlSafe:
        return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    case CodeStyle::UrlSafePadded:
        return data.toBase64(QByteArray::Base64UrlEncoding);
    case CodeStyle::Standard:
        break;
    }
    return data.toBase64();
}

// ChaCha20-Poly1305 as RFC 8439 has it, on OpenSSL (several times libsodium's speed on wide vector
// units: the computer opens every uploaded byte before it answers). `out` receives the ciphertext
// and `tag` is written on sealing, checked on opening.
bool chacha(bool sealing, const QByteArray &key, const unsigned char *nonce, const QByteArray &context, const char *in,
            qsizetype length, char *out, unsigned char *tag)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                                 EVP_CIPHER_CTX_free);
    int written = 0;
    const auto *input = reinterpret_cast<const unsigned char *>(in);
    auto *output = reinterpret_cast<unsigned char *>(out);
    // A null output marks the context as data that is authenticated but not encrypted. It has to
    // be fed in before the text itself.
    if (!cipher
        || EVP_CipherInit_ex(cipher.get(), EVP_chacha20_poly1305(), nullptr, bytesOf(key), nonce, sealing ? 1 : 0) != 1
        || EVP_CipherUpdate(cipher.get(), nullptr, &written, bytesOf(context), int(context.size())) != 1)
        return false;
    // OpenSSL counts in int; a request's body is at most 64 MiB.
    if (length > std::numeric_limits<int>::max()
        || EVP_CipherUpdate(cipher.get(), output, &written, input, int(length)) != 1)
        return false;
    // The expected tag must be set before the final call, which compares it with the computed one.
    if (!sealing && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_AEAD_SET_TAG, tagBytes, tag) != 1)
        return false;
    // On opening, this fails if the key, nonce, context, ciphertext or tag doesn't match. By then
    // `out` already holds decrypted bytes, so a caller must discard them on false.
    if (EVP_CipherFinal_ex(cipher.get(), output + length, &written) != 1)
        return false;
    // When sealing, the tag exists only after the final call.
    return !sealing || EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_AEAD_GET_TAG, tagBytes, tag) == 1;
}

} // namespace

QByteArray seal(const QByteArray &plaintext, const QByteArray &key, const QByteArray &context)
{
    ready();
    if (key.size() != keyBytes)
        qFatal("a sealing key must have 32 bytes");
    // Five bytes of plaintext make a box of 12 + 5 + 16 = 33 bytes, with the ciphertext at offset
    // 12 and the tag at 17.
    QByteArray box(nonceBytes + plaintext.size() + tagBytes, Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh nonce for each box: using one twice under the same key would break the cipher's
    // secrecy and its tags.
    randombytes_buf(nonce, nonceBytes);
    if (!chacha(true, key, nonce, context, plaintext.constData(), plaintext.size(), box.data() + nonceBytes,
                nonce + nonceBytes + plaintext.size()))
        qFatal("ChaCha20-Poly1305 could not seal");
    return box;
}

std::optional<QByteArray> open(const QByteArray &box, const QByteArray &key, const QByteArray &context)
{
    // The shortest box is 28 bytes, which holds an empty plaintext; the check also keeps the
    // length below from going negative.
    if (key.size() != keyBytes || box.size() < nonceBytes + tagBytes)
        return std::nullopt;
    const qsizetype length = box.size() - nonceBytes - tagBytes;
    QByteArray plaintext(length, Qt::Uninitialized);
    unsigned char tag[tagBytes];
    // Copied out because chacha() takes a writable tag, while the box is const.
    memcpy(tag, box.constData() + nonceBytes + length, tagBytes);
    if (!chacha(false, key, bytesOf(box), context, box.constData() + nonceBytes, length, plaintext.data(), tag))
        return std::nullopt;
    return plaintext;
}

QByteArray randomBytes(int count)
{
    ready();
    QByteArray bytes(count, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
        qFatal("SHA-256 could not start");
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(m_context, bytes.data(), size_t(bytes.size()));
}

// Call it once, after the last add(): finishing ends the digest, and nothing here starts it again.
// The buffer has room for OpenSSL's largest digest and is cut to the 32 bytes SHA-256 writes.
QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    digest.truncate(qsizetype(length));
    return digest;
}

// The key is encoded on its own inside the JSON, and the whole JSON is then encoded again in the
// same style. A 32-byte key takes 43 characters without padding and 44 with it.
QString pairingCode(const QString &name, const QList<QString> &hosts, quint16 port, const QString &device,
                    const QByteArray &key, CodeStyle style)
{
    const QJsonObject offer{{QStringLiteral("v"), 1},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("hosts"), QJsonArray::fromStringList(hosts)},
                            {QStringLiteral("port"), port},
                            {QStringLiteral("device"), device},
                            {QStringLiteral("key"), QString::fromLatin1(base64(key, style))}};
    const QByteArray json = QJsonDocument(offer).toJson(QJsonDocument::Compact);
    return QStringLiteral("KX1:") + QString::fromLatin1(base64(json, style));
}

} // namespace peer
