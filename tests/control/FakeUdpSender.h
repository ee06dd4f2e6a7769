#pragma once

#include "platform/UdpSender.h"

#include <QCoroSignal>
#include <QObject>

// Records every datagram asked for and what happened in order ("start host:port", "end host:port");
// while `holding`, sends stay open until release(). The shared sender for its lifetime.
class FakeUdpSender final : public QObject, public platform::UdpSender
{
    Q_OBJECT

public:
    struct Datagram
    {
        QByteArray packet;
        QString host;
        quint16 port = 0;
    };

    QList<Datagram> sent;
    QStringList events;
    bool holding = false;

    QCoro::Task<void> send(QByteArray packet, QString host, quint16 port) override
    {
        const QString where = host + QLatin1Char(':') + QString::number(port);
        sent.append({packet, host, port});
        events.append(QStringLiteral("start ") + where);
        if (holding)
            co_await qCoro(this, &FakeUdpSender::released);
        events.append(QStringLiteral("end ") + where);
    }

    void release()
    {
        holding = false;
        emit released();
    }

signals:
    void released();

private:
    const Scope m_scope{*this};
};
