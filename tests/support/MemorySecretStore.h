#pragma once

#include "platform/SecretStore.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Secret items kept in memory, for tests. `available = false` stands for a machine without a
// keychain: saves fail, reads give nothing. Every call is written to `calls` as
// "read|save|remove service account", so tests can see what touched the store and in what order.
class MemorySecretStore final : public platform::SecretStore
{
public:
    using Item = QPair<QString, QString>; // service, account

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        note("read", service, account);
        const auto found = items.constFind({service, account});
        if (!available || found == items.constEnd())
            co_return std::nullopt;
        co_return *found;
    }

    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override
    {
        note("save", service, account);
        if (!available)
            co_return false;
        items.insert({service, account}, bytes);
        co_return true;
    }

    QCoro::Task<> remove(QString service, QString account) override
    {
        note("remove", service, account);
        if (available)
            items.remove({service, account});
        co_return;
    }

    bool available = true;
    QMap<Item, QByteArray> items;
    QList<QString> calls;

private:
    void note(const char *what, const QString &service, const QString &account)
    {
        calls << QString::fromLatin1(what) + u' ' + service + u' ' + account;
    }
};
