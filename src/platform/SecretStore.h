#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace platform {

// Secret items named by a service and an account, kept by the system's protected store.
// Every failure is quiet: a read gives nothing, a save reports false, a removal just ends.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    virtual QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) = 0;
    // Replaces the item's value (or adds the item); true when the new value is stored.
    virtual QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) = 0;
    virtual QCoro::Task<> remove(QString service, QString account) = 0;
};

} // namespace platform
