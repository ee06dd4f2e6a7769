#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>

#include <optional>

class QIODevice;

// A chat or profile screenshot made ready to send: decoded within the picture decoder's bounds
// (turned upright as its metadata says), shrunk so its longer side is at most `longestSide`, never
// enlarged, and encoded as JPEG. A picture that does not decode, or decodes to nothing, gives no
// bytes.
namespace wingman {

inline constexpr int longestSide = 1600;
inline constexpr int jpegQuality = 80;
// Room for a 64-megapixel photo; a picture declaring more is refused before it is decoded.
inline constexpr int pictureLimitMiB = 256;
// The most a picked file may hold, as the link takes no body over 32 MiB: a larger one is refused
// before it is read.
inline constexpr qint64 largestPick = 32 * 1024 * 1024;

struct PreparedShot
{
    QByteArray jpeg; // what is sent
    QImage image;    // what was encoded, for the preview
};

// Any thread; blocks while it decodes and encodes.
std::optional<PreparedShot> prepareShot(QIODevice &device);
std::optional<PreparedShot> prepareShot(QByteArray bytes);

// The same on the thread pool.
QFuture<std::optional<PreparedShot>> prepareShotLater(QByteArray bytes);

} // namespace wingman
