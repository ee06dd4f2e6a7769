#include "PeerCrypto.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <openssl/evp.h>
#include <sodium.h>

namespace peer {

namespace {

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

void ready()
{
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        qFatal("libsodium could not start");
}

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

} // namespace

QByteArray seal(const QByteArray &plaintext, const QByteArray &key, const QByteArray &context)
{
    ready();
    if (key.size() != crypto_aead_chacha20poly1305_ietf_KEYBYTES)
        qFatal("a sealing key must have 32 bytes");
    constexpr int nonceBytes = crypto_aead_chacha20poly1305_ietf_NPUBBYTES;
    QByteArray box(nonceBytes + plaintext.size() + crypto_aead_chacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(out, nonceBytes);
    unsigned long long length = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out + nonceBytes, &length, bytesOf(plaintext), size_t(plaintext.size()),
                                              bytesOf(context), size_t(context.size()), nullptr, out, bytesOf(key));
    return box;
}

std::optional<QByteArray> open(const QByteArray &box, const QByteArray &key, const QByteArray &context)
{
    ready();
    constexpr int nonceBytes = crypto_aead_chacha20poly1305_ietf_NPUBBYTES;
    constexpr int tagBytes = crypto_aead_chacha20poly1305_ietf_ABYTES;
    if (key.size() != crypto_aead_chacha20poly1305_ietf_KEYBYTES || box.size() < nonceBytes + tagBytes)
        return std::nullopt;
    QByteArray plaintext(box.size() - nonceBytes - tagBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plaintext.data()), &length, nullptr,
                                                  bytesOf(box) + nonceBytes, size_t(box.size() - nonceBytes),
                                                  bytesOf(context), size_t(context.size()), bytesOf(box), bytesOf(key))
        != 0)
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

QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
    digest.truncate(qsizetype(length));
    return digest;
}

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
