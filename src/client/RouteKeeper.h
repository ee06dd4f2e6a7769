#pragma once

#include "client/PairingGuard.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class LinkClient;

// Keeps the route to the paired computer current for its connection: refreshes the addresses the
// computer can be reached at and its away relay, and adds an address the user typed once the
// computer has answered a sealed request there. What it learns is stored with the pairing and
// puts a new session in place. Each piece of work runs under a PairingGuard: begun under one
// pairing, it ends without a trace once another (or none) is in force.
class RouteKeeper
{
public:
    explicit RouteKeeper(LinkClient &client) : m_client(client) {}

    // Asks the computer for its outside addresses and its relay; quiet whatever happens.
    QCoro::Task<void> refresh();
    // True once `text` is an address at which the computer answered and it is stored.
    QCoro::Task<bool> addHost(QString text);

private:
    QCoro::Task<void> refreshUnder(PairingGuard pairing);
    QCoro::Task<void> refreshRelay(PairingGuard pairing);
    QCoro::Task<void> learnHosts(QList<QString> hosts, PairingGuard pairing);
    QCoro::Task<bool> addAnsweringHost(QString host, PairingGuard pairing);
    // Appends `hosts` to the endpoint's current hosts and stores the endpoint with the pairing.
    QCoro::Task<void> addHosts(QList<QString> hosts, QByteArray key, std::optional<QString> sharedHost,
                               PairingGuard pairing);
    // A new session for the endpoint as it stands, with the relay host when a relay is stored.
    QCoro::Task<void> replaceSession(QByteArray key, std::optional<QString> preferred, PairingGuard pairing);

    LinkClient &m_client;
};
