#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>

namespace peer {

// A raw TCP peer for the HTTP client's tests. It reads each request (its head, then as many body
// bytes as its Content-Length says) and answers with exactly the bytes of the next answer in its
// script, piece by piece at the pace the script sets, then ends as the answer says. It never
// makes up a byte of its own: no status line, no header, no length. Main thread only.
class ScriptedPeer : public QObject
{
    Q_OBJECT

public:
    enum class End {
        Close,   // closes once every piece is written
        Reset,   // then drops the connection with a reset
        Open,    // keeps the connection open: the next request on it gets the next answer
        Endless, // then writes filler bytes without end, as fast as the client takes them
    };

    struct Piece
    {
        QByteArray bytes;
        int delayMs = 0; // after the piece before (or after the request, for the first)
    };

    struct Answer
    {
        QList<Piece> pieces;
        End end = End::Close;
        QByteArray filler = "f"; // repeated without end after an answer that ends Endless
    };

    // `bytes` at once, then `end`.
    static Answer bytes(QByteArray bytes, End end = End::Close);

    explicit ScriptedPeer(QObject *parent = nullptr);

    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    // The address as a transport is given it: "127.0.0.1", "::1".
    QString host() const { return m_server.serverAddress().toString(); }
    quint16 port() const { return m_server.serverPort(); }

    // Answers for the requests to come, in order. A request with no answer left meets silence.
    void script(Answer answer);

    // Every request, head and body, as it arrived.
    const QList<QByteArray> &requests() const { return m_requests; }
    int connectionsAccepted() const { return m_accepted; }
    int openConnections() const { return int(m_connections.size()); }
    // Filler bytes handed to connections that ended `Endless`.
    qint64 fillerWritten() const { return m_filler; }

private:
    struct Connection
    {
        QByteArray buffer; // bytes not yet taken into a request
        bool answering = false;
        QByteArray filler; // written again and again once an Endless answer is out
    };

    void accept();
    void read(QTcpSocket *socket);
    void play(QTcpSocket *socket, Answer answer, qsizetype next);
    void finish(QTcpSocket *socket, const Answer &answer);
    void fill(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    std::deque<Answer> m_script;
    QList<QByteArray> m_requests;
    int m_accepted = 0;
    qint64 m_filler = 0;
};

} // namespace peer
