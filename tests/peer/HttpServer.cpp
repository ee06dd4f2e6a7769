#include "HttpServer.h"

namespace peer {

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 64 * 1024 * 1024;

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
    write(out + "\r\n" + body);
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
    if (QTcpSocket *socket = m_socket)
        socket->write(bytes);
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
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        if (socket->state() != QAbstractSocket::ConnectedState) {
            m_buffers.remove(socket);
            socket->deleteLater();
        }
    }
}

void HttpServer::read(QTcpSocket *socket)
{
    auto buffer = m_buffers.find(socket);
    if (buffer == m_buffers.end())
        return;
    *buffer += socket->readAll();
    for (;;) {
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buffer->size() > maxHeadBytes)
                socket->abort();
            return;
        }
        HttpRequest request;
        if (!parseHead(buffer->left(headEnd), request)) {
            socket->abort();
            return;
        }
        bool lengthOk = true;
        const qsizetype length = request.hasHeader("Content-Length")
            ? request.header("Content-Length").toLongLong(&lengthOk)
            : 0;
        if (!lengthOk || length < 0 || length > maxBodyBytes) {
            socket->abort();
            return;
        }
        const qsizetype total = headEnd + 4 + length;
        if (buffer->size() < total)
            return;
        request.raw = buffer->left(total);
        request.body = request.raw.mid(headEnd + 4);
        request.address = socket->localAddress();
        request.arrival = std::chrono::steady_clock::now();
        buffer->remove(0, total);
        // The handler may close the socket, which removes its buffer: look it up again after.
        m_handler(request, HttpResponder(socket));
        buffer = m_buffers.find(socket);
        if (buffer == m_buffers.end() || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

} // namespace peer
