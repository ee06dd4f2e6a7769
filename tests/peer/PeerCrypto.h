#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

using EVP_MD_CTX = struct evp_md_ctx_st;

// The test computer's own sealing and pairing codes, written straight on OpenSSL, libsodium and Qt
// so that they share nothing with the phone's side but the context constants.
namespace peer {

// nonce (12) | ChaCha20-Poly1305 ciphertext | tag (16), `context` as associated data.
QByteArray seal(const QByteArray &plaintext, const QByteArray &key, const QByteArray &context);
// The plaintext, or nothing when the box does not open.
std::optional<QByteArray> open(const QByteArray &box, const QByteArray &key, const QByteArray &context);

QByteArray randomBytes(int count);

// SHA-256 taken piece by piece, on OpenSSL, which uses the processor's SHA instructions: the
// computer hashes every uploaded byte before it answers, so its hash sets the pace of an upload.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView bytes);
    // The digest (32 bytes) of what was added; ends the hash.
    QByteArray result();

private:
    EVP_MD_CTX *m_context;
};

enum class CodeStyle {
    UrlSafe,       // URL-safe alphabet without "=" padding
    UrlSafePadded, // URL-safe alphabet with padding
    Standard,      // the standard alphabet ("+" and "/") with padding
};

// "KX1:" and the offer's JSON in base64 of that style; the key inside is written the same way.
QString pairingCode(const QString &name, const QList<QString> &hosts, quint16 port, const QString &device,
                    const QByteArray &key, CodeStyle style);

} // namespace peer
