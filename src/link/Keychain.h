#pragma once

#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The link's own secret items: the pairing key (account = the endpoint's device) and the away
// relay record (account "kx-relay"), under one service. A cheap handle: copies share the store.
// Reads give nothing on any failure, saves report a flag, removals are best effort.
class Keychain
{
public:
    static inline const QString service = QStringLiteral("KestrelLink");
    static inline const QString relayAccount = QStringLiteral("kx-relay");

    explicit Keychain(std::shared_ptr<platform::SecretStore> store);

    QCoro::Task<std::optional<QByteArray>> read(QString account) const;
    // Replaces the item; true when the new value is stored.
    QCoro::Task<bool> save(QByteArray bytes, QString account) const;
    QCoro::Task<> remove(QString account) const;

private:
    std::shared_ptr<platform::SecretStore> m_store;
};
