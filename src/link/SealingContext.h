#pragma once

#include <QByteArray>
#include <QString>

// The associated data bound into every sealed box of the link. The computer builds the same
// text, so these values are part of the protocol: product prefix, version digit, direction, device.
namespace SealingContext {

inline constexpr char prefix[] = "KX";
inline constexpr char version[] = "1";
inline constexpr char requestMarker[] = "req";
inline constexpr char replyMarker[] = "rep";

inline QByteArray build(const char *direction, const QString &device)
{
    return QByteArray(prefix) + version + ':' + direction + ':' + device.toUtf8();
}

// For sealing a request of `device`, and for opening its reply.
inline QByteArray request(const QString &device)
{
    return build(requestMarker, device);
}
inline QByteArray reply(const QString &device)
{
    return build(replyMarker, device);
}

} // namespace SealingContext
