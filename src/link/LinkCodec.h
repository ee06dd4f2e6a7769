#pragma once

#include <QByteArray>

// Seals and opens the boxes of the link: ChaCha20-Poly1305 (RFC 8439) under the 32-byte
// pairing key, laid out as nonce (12) | ciphertext | tag (16). Throws LinkError.
namespace LinkCodec {

inline constexpr qsizetype keySize = 32;
inline constexpr qsizetype nonceSize = 12;
inline constexpr qsizetype tagSize = 16;

QByteArray seal(QByteArrayView plaintext, QByteArrayView key, QByteArrayView context);
// Seals in the array's own bytes: `box` holds nonceSize bytes of room, then the plaintext, and
// becomes the box. A request written after that room is posted as it was written, never copied
// into a box of its own; room reserved for the tag keeps it from growing.
void sealInPlace(QByteArray &box, QByteArrayView key, QByteArrayView context);
QByteArray open(QByteArrayView box, QByteArrayView key, QByteArrayView context);
// Opens `box` in its own bytes when nothing else holds them, so a long reply is never held twice;
// a box shared with another holder is opened into a new array, as above. Either way the box is
// left empty.
QByteArray open(QByteArray &&box, QByteArrayView key, QByteArrayView context);

} // namespace LinkCodec
