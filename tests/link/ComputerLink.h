#pragma once

#include "TestComputer.h"
#include "support/Settled.h"

#include "link/LinkEndpoint.h"
#include "link/LinkSession.h"
#include "link/LinkTransport.h"

#include <QDateTime>

#include <memory>

// What the tests of the link build to reach the test computer, and waiting on what it answers.
namespace testsupport {

// Seconds a call may take: far more than loopback needs.
constexpr double callTimeout = 5.0;

// The endpoint a pairing with `computer` gives, listing `hosts`.
inline LinkEndpoint endpointOf(const peer::TestComputer &computer, QList<QString> hosts)
{
    LinkEndpoint endpoint;
    endpoint.macName = QStringLiteral("Test");
    endpoint.hosts = std::move(hosts);
    endpoint.port = computer.port();
    endpoint.device = computer.device();
    return endpoint;
}

// One exchange with the computer's port at `host`.
inline LinkWireRequest requestTo(const peer::TestComputer &computer, QString host, QString path, QString method,
                                 double timeout)
{
    LinkWireRequest request;
    request.method = std::move(method);
    request.host = std::move(host);
    request.port = computer.port();
    request.path = std::move(path);
    request.timeout = timeout;
    return request;
}

// `method` called through `session` now, once it has settled.
inline Settled<JSONValue> settledCall(const std::shared_ptr<LinkSession> &session, const QString &method,
                                      JSONObject params = {}, double timeout = callTimeout)
{
    return waitSettled(
        session->call(method, std::move(params), timeout, QDateTime::currentDateTimeUtc(), CancelToken()));
}

} // namespace testsupport
