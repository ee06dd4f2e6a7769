#pragma once

#include "link/SharedPairing.h"

// Two pairings that the shared-record tests write in turn; they differ in every field and in
// their length on disk.
namespace samples {

inline SharedPairing::Record studio()
{
    LinkEndpoint endpoint;
    endpoint.macName = QStringLiteral("Studio");
    endpoint.hosts = {QStringLiteral("192.168.1.20"), QStringLiteral("studio.local")};
    endpoint.port = 8765;
    endpoint.device = QStringLiteral("6F1C2A4E-0B7D-4E55-9A41-3C2D1E0F9A11");
    return {endpoint, QByteArray(32, 'a'), QStringLiteral("192.168.1.20")};
}

inline SharedPairing::Record laptop()
{
    LinkEndpoint endpoint;
    endpoint.macName = QStringLiteral("Laptop \"B\", upstairs");
    endpoint.hosts = {QStringLiteral("10.0.0.7"), QStringLiteral("fd7a:115c:a1e0::7"),
                      QStringLiteral("laptop.tail.ts.net")};
    endpoint.port = 9000;
    endpoint.device = QStringLiteral("D3B07384-D113-4EC4-B2A5-5F7A1E3C8B22");
    return {endpoint, QByteArray(32, 'b'), QStringLiteral("laptop.tail.ts.net")};
}

} // namespace samples
