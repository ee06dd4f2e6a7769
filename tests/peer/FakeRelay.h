#pragma once

#include "HttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <deque>
#include <optional>

namespace peer {

class TestComputer;

// What the relay does with an envelope instead of carrying it faithfully.
struct RelayFault
{
    enum class Kind {
        None,
        NoStatus, // carries the request, then answers 200 without "status" (with `error` if set)
        BadBody,  // carries the request, then answers with the computer's status and a "body"
                  // that is not base64
        Refuse,   // answers `status` with "error" set to `error` (when set); carries nothing
        NotJson,  // answers 200 with a body that is not JSON; carries nothing
        Silent,   // never answers; carries nothing
    };
    Kind kind = Kind::None;
    int status = 502;
    std::optional<QString> error;

    static RelayFault of(Kind kind, std::optional<QString> error = {}) { return {kind, 502, std::move(error)}; }
    static RelayFault refuse(int status, std::optional<QString> error)
    {
        return {Kind::Refuse, status, std::move(error)};
    }
};

// One envelope as it reached the relay.
struct RelayedEnvelope
{
    HttpRequest http;
    std::optional<QJsonObject> envelope; // when the body is a JSON object
};

// The away relay on loopback: takes the relay envelope by "POST" on "/relay", checks the
// mailbox, hands the inner request to the test computer over HTTP (as a relay on the internet
// would reach it) and wraps the computer's reply. Records every envelope. Main thread only.
class FakeRelay : public QObject
{
    Q_OBJECT

public:
    // Carries envelopes to the computer's address number `host`.
    explicit FakeRelay(TestComputer &computer, int host = 0, QObject *parent = nullptr);

    // Listens on 127.0.0.1 on a free port.
    bool start();
    // The relay's address, as the computer would announce it.
    QString url() const;
    const QString &mailbox() const { return m_mailbox; }

    // The next `times` envelopes meet `fault`.
    void fault(RelayFault fault, int times = 1);

    const QList<RelayedEnvelope> &envelopes() const { return m_records; }
    void clearRecords() { m_records.clear(); }

private:
    void serve(const HttpRequest &request, const HttpResponder &responder);
    void carry(const QJsonObject &envelope, const QByteArray &body, const RelayFault &fault,
               const HttpResponder &responder);
    RelayFault takeFault();

    TestComputer &m_computer;
    int m_host;
    QString m_mailbox;
    HttpServer m_server;
    QNetworkAccessManager m_network;
    std::deque<std::pair<RelayFault, int>> m_faults;
    QList<RelayedEnvelope> m_records;
};

} // namespace peer
