#pragma once

#include "cancel/CancelToken.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

// One HTTP exchange a session asks a transport for.
struct LinkWireRequest
{
    QString method; // "GET" for the probe, "POST" for a request
    QString host;
    qint64 port = 0;
    QString path; // "/hello" or "/rpc"
    QMap<QString, QString> headers;
    QByteArray body;
    double timeout = 0; // seconds for this one exchange

    friend bool operator==(const LinkWireRequest &, const LinkWireRequest &) = default;
};

struct LinkWireReply
{
    int status = 0;
    QByteArray body;

    friend bool operator==(const LinkWireReply &, const LinkWireReply &) = default;
};

// How requests travel. send() returns whatever status the far end answered with, and fails with
// LinkUnreachable (host not reached or silent), LinkFailure::garbled (not a usable HTTP reply) or
// Cancelled (the token was cancelled). Safe to use from many tasks at once.
class LinkTransport
{
public:
    virtual ~LinkTransport() = default;
    virtual QCoro::Task<LinkWireReply> send(LinkWireRequest request, CancelToken cancel) = 0;
};
