#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <utility>

namespace peer {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP request as it arrived.
struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    HeaderList headers; // in the order sent
    QByteArray body;
    QHostAddress address; // the local address it came in on
    std::chrono::steady_clock::time_point arrival; // when its last byte was read

    // The first value of a header (names compare without case); empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

// Answers one request. Copies refer to the same connection; a responder may be kept and used
// later (a slow reply). Doing nothing leaves the connection open and silent.
class HttpResponder
{
public:
    // A complete response with Content-Length; the connection stays open for the next request.
    void reply(int status, const QByteArray &body, const HeaderList &headers = {}) const;
    // Writes `bytes` as they stand, then closes the connection.
    void raw(const QByteArray &bytes) const;
    // Writes `bytes` as they stand and keeps the connection open.
    void write(const QByteArray &bytes) const;
    // Closes the connection without a word.
    void drop() const;

private:
    friend class HttpServer;
    explicit HttpResponder(QTcpSocket *socket) : m_socket(socket) {}
    QPointer<QTcpSocket> m_socket;
};

// A small HTTP/1.1 server on one address, made for replies a real server would never send:
// malformed, partial, oversized or none at all. Requests must carry their body by Content-Length.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const HttpRequest &, HttpResponder)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    // Connections accepted and not yet closed by either side.
    int openConnections() const { return int(m_connections.size()); }

private:
    // What a connection has sent that is not yet taken into a request.
    struct Pending
    {
        QByteArray bytes;
        qsizetype scanned = 0; // bytes searched for the end of the head so far
        qsizetype headEnd = -1; // where "\r\n\r\n" starts, once found
        qsizetype total = 0; // head and body, once the head is read
        HttpRequest request; // its head, once read
    };

    void accept();
    void read(QTcpSocket *socket);
    // Finds and reads the head of the next request; false when the connection was aborted or the
    // head has not all come.
    bool readHead(QTcpSocket *socket, Pending &pending);

    QTcpServer m_server;
    Handler m_handler;
    QHash<QTcpSocket *, Pending> m_connections;
};

} // namespace peer
