#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The test computer's own sealing and pairing codes, written straight on libsodium and Qt so
// that they share nothing with the phone's side but the context constants.
namespace peer {

// nonce (12) | ChaCha20-Poly1305 ciphertext | tag (16), `context` as associated data.
QByteArray seal(const QByteArray &plaintext, const QByteArray &key, const QByteArray &context);
// The plaintext, or nothing when the box does not open.
std::optional<QByteArray> open(const QByteArray &box, const QByteArray &key, const QByteArray &context);

QByteArray randomBytes(int count);

enum class CodeStyle {
    UrlSafe,       // URL-safe alphabet without "=" padding
    UrlSafePadded, // URL-safe alphabet with padding
    Standard,      // the standard alphabet ("+" and "/") with padding
};

// "KX1:" and the offer's JSON in base64 of that style; the key inside is written the same way.
QString pairingCode(const QString &name, const QList<QString> &hosts, quint16 port, const QString &device,
                    const QByteArray &key, CodeStyle style);

} // namespace peer
