/*
 * Serves scripted answers over raw TCP, with the state of each socket kept in a hash. read
 * collects bytes until a request is complete and takes the next answer; play writes its pieces one
 * timer at a time; finish then closes, resets, waits for another request or starts the endless
 * filler. One script is shared by the connections, so answers go out in the order in which
 * requests become complete, whichever socket they came on.
 */
#include "ScriptedPeer.h"

#include <QTimer>

#include <sys/socket.h>

namespace peer {

namespace {

constexpr qsizetype fillerChunk = 64 * 1024;
constexpr qint64 fillerBacklog = 256 * 1024; // written ahead of the client at most

// The length of a request's body by its Content-Length; 0 without one.
qsizetype bodyLength(QByteArrayView head)
{
    for (const QByteArray &line : head.toByteArray().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names match in any case, and a value that is not a number gives a length of 0.
        if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

ScriptedPeer::Answer ScriptedPeer::bytes(QByteArray bytes, End end)
{
    return Answer{{Piece{std::move(bytes), 0}}, end};
}

ScriptedPeer::ScriptedPeer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedPeer::accept);
}

bool ScriptedPeer::listen(const QHostAddress &address)
{
    return m_server.listen(address, 0);
}

void ScriptedPeer::script(Answer answer)
{
    m_script.push_back(std::move(answer));
}

void ScriptedPeer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        socket->setParent(this);
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { fill(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
        // A client may have left before the signals were connected; no disconnected signal would
        // come any more, so the entry is removed here.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            m_connections.remove(socket);
            socket->deleteLater();
        }
    }
}

void ScriptedPeer::read(QTcpSocket *socket)
{
    const auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    connection->buffer += socket->readAll();
    if (connection->answering)
        return; // the next request waits until this answer is over
    const qsizetype headEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // With the head's end found at 40 and a Content-Length of 5, the request is 40 + 4 + 5 = 49
    // bytes; the 4 is the blank line.
    const qsizetype total = headEnd + 4 + bodyLength(QByteArrayView(connection->buffer).first(headEnd));
    if (connection->buffer.size() < total)
        return;
    m_requests.append(connection->buffer.left(total));
    connection->buffer.remove(0, total);
    // The request is already recorded, and `answering` stays false, so a later request here can
    // still get an answer scripted meanwhile.
    if (m_script.empty())
        return; // silence
    connection->answering = true;
    Answer answer = std::move(m_script.front());
    m_script.pop_front();
    play(socket, std::move(answer), 0);
}

void ScriptedPeer::play(QTcpSocket *socket, Answer answer, qsizetype next)
{
    if (next == answer.pieces.size()) {
        finish(socket, answer);
        return;
    }
    // Read before the capture below moves the answer away.
    const int delay = answer.pieces[next].delayMs;
    QTimer::singleShot(delay, socket, [this, socket, answer = std::move(answer), next]() mutable {
        // The socket outlives its entry until deleteLater runs, so a timer can still fire after
        // the disconnect.
        if (!m_connections.contains(socket))
            return;
        socket->write(answer.pieces[next].bytes);
        play(socket, std::move(answer), next + 1);
    });
}

void ScriptedPeer::finish(QTcpSocket *socket, const Answer &answer)
{
    const auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    switch (answer.end) {
    case End::Close:
        socket->disconnectFromHost();
        return;
    case End::Reset: {
        // Hands the written pieces to the system first, as abort discards what Qt still buffers.
        // Lingering for zero seconds makes the close send a reset.
        socket->flush();
        const linger reset{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
        return;
    }
    case End::Open:
        connection->answering = false;
        if (!connection->buffer.isEmpty())
            read(socket); // a request that came while this answer was written
        return;
    case End::Endless: {
        // An empty filler would never reach the chunk size and the loop would not end. `answering`
        // stays true, so no further request is taken here.
        const QByteArray unit = answer.filler.isEmpty() ? QByteArray("f") : answer.filler;
        while (connection->filler.size() < fillerChunk)
            connection->filler += unit;
        fill(socket);
        return;
    }
    }
}

void ScriptedPeer::fill(QTcpSocket *socket)
{
    const auto connection = m_connections.constFind(socket);
    // bytesWritten also fires for ordinary pieces; the filler is empty until an Endless answer is
    // out.
    if (connection == m_connections.constEnd() || connection->filler.isEmpty())
        return;
    while (socket->bytesToWrite() < fillerBacklog) {
        socket->write(connection->filler);
        m_filler += connection->filler.size();
    }
}

} // namespace peer
