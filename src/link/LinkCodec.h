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

// From this length of text on, a box is opened in parts side by side on the thread pool (its tag
// checked over every part before anything is handed back): a long reply opens in half the time
// one thread takes, for some more work in all. At 1 MiB the time it saved was within the noise.
inline constexpr qsizetype openedInPartsFrom = 2 * 1024 * 1024;
// Opens as open(QByteArray &&) does, in parts of `partBytes` bytes (a whole number of 64-byte
// blocks) on up to `helpers` threads of the pool beside the caller, as a long box is opened.
QByteArray openInParts(QByteArray &&box, QByteArrayView key, QByteArrayView context, qsizetype partBytes, int helpers);

} // namespace LinkCodec
