#pragma once

#include "wire/Record.h"

// The paired computer as the phone knows it. Its JSON form is stored by both programs,
// so the field names must not change.
struct LinkEndpoint : wire::Record<LinkEndpoint>
{
    QString macName;
    QList<QString> hosts; // in the order learned; may end with the relay pseudo-host
    qint64 port = 0;
    QString device;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("macName", &LinkEndpoint::macName), wire::field("hosts", &LinkEndpoint::hosts),
                          wire::field("port", &LinkEndpoint::port), wire::field("device", &LinkEndpoint::device)};
    }
};
