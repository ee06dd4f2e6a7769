#include "HttpServer.h"

#include <algorithm>
#include <utility>

namespace peer {

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 64 * 1024 * 1024;
// Replies up to this long are written head and body together.
constexpr qsizetype oneWriteBytes = 64 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    }
    return "Status";
}

// Reads the request line and headers; false when they are not HTTP.
bool parseHead(const QByteArray &head, HttpRequest &request)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
        return false;
    request.method = start[0];
    request.path = start[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HttpRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void HttpResponder::reply(int status, const QByteArray &body, const HeaderList &headers) const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    // A small reply goes out in one write, its head not in a segment of its own; a piece of
    // megabytes goes apart from its head rather than being copied once more.
    if (body.size() <= oneWriteBytes) {
        write(out + body);
        return;
    }
    if (QTcpSocket *socket = m_socket)
        socket->write(out);
    write(body);
}

void HttpResponder::raw(const QByteArray &bytes) const
{
    if (QTcpSocket *socket = m_socket) {
        socket->write(bytes);
        socket->disconnectFromHost();
    }
}

void HttpResponder::write(const QByteArray &bytes) const
{
    // Out now, not on the event loop's next turn.
    if (QTcpSocket *socket = m_socket) {
        socket->write(bytes);
        socket->flush();
    }
}

void HttpResponder::drop() const
{
    if (QTcpSocket *socket = m_socket)
        socket->abort();
}

HttpServer::HttpServer(Handler handler, QObject *parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // A real server sends each reply as it is written: with Nagle's algorithm on, the last
        // segment of a reply waits for the phone's delayed acknowledgement, some 40 ms.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
        if (socket->state() != QAbstractSocket::ConnectedState) {
            m_connections.remove(socket);
            socket->deleteLater();
        }
    }
}

bool HttpServer::readHead(QTcpSocket *socket, Pending &pending)
{
    // Only what arrived since the last search is searched, from three bytes back: a body of
    // megabytes comes in many reads.
    const qsizetype from = std::max<qsizetype>(0, pending.scanned - 3);
    const qsizetype headEnd = pending.bytes.indexOf("\r\n\r\n", from);
    if (headEnd < 0) {
        pending.scanned = pending.bytes.size();
        if (pending.bytes.size() > maxHeadBytes)
            socket->abort();
        return false;
    }
    HttpRequest request;
    if (!parseHead(pending.bytes.left(headEnd), request)) {
        socket->abort();
        return false;
    }
    bool lengthOk = true;
    const qsizetype length = request.hasHeader("Content-Length")
        ? request.header("Content-Length").toLongLong(&lengthOk)
        : 0;
    if (!lengthOk || length < 0 || length > maxBodyBytes) {
        socket->abort();
        return false;
    }
    pending.headEnd = headEnd;
    pending.total = headEnd + 4 + length;
    pending.request = std::move(request);
    pending.bytes.reserve(pending.total);
    return true;
}

void HttpServer::read(QTcpSocket *socket)
{
    auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    // Read straight into the request's buffer, which holds the whole body once its head is read.
    const qsizetype held = connection->bytes.size();
    connection->bytes.resize(held + qsizetype(socket->bytesAvailable()));
    const qint64 got = socket->read(connection->bytes.data() + held, connection->bytes.size() - held);
    connection->bytes.resize(held + qsizetype(std::max<qint64>(got, 0)));
    for (;;) {
        Pending &pending = *connection;
        if (pending.headEnd < 0 && !readHead(socket, pending))
            return;
        if (pending.bytes.size() < pending.total)
            return;
        HttpRequest request = std::exchange(pending.request, {});
        // The body stays in the buffer it was read into, its head cut off the front (which moves
        // no bytes): a piece of megabytes is not copied before it is opened.
        if (pending.bytes.size() == pending.total) {
            request.body = std::exchange(pending.bytes, {});
        } else {
            request.body = pending.bytes.left(pending.total);
            pending.bytes.remove(0, pending.total);
        }
        request.body.remove(0, pending.headEnd + 4);
        request.address = socket->localAddress();
        request.arrival = std::chrono::steady_clock::now();
        pending.scanned = 0;
        pending.headEnd = -1;
        pending.total = 0;
        // The handler may close the socket, which removes its bytes: look them up again after.
        m_handler(request, HttpResponder(socket));
        connection = m_connections.find(socket);
        if (connection == m_connections.end() || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

} // namespace peer
