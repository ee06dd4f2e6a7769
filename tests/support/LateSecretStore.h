#pragma once

#include "support/MemorySecretStore.h"

#include "cancel/CancelToken.h"

#include <QHash>

#include <chrono>
#include <memory>

// A keychain that answers late, as the Secret Service may: the operations a test holds wait
// until it releases them, then go to the in-memory store beneath. An operation is named as the
// store writes it in `calls` ("read|save|remove service account"). A test releases before it ends.
class LateSecretStore final : public platform::SecretStore
{
public:
    explicit LateSecretStore(std::shared_ptr<MemorySecretStore> inner) : m_inner(std::move(inner)) {}

    void hold(const QString &operation)
    {
        if (!m_held.contains(operation))
            m_held.insert(operation, CancelToken());
    }
    // Lets `operation` go on, and holds it no more.
    void release(const QString &operation) { m_held.take(operation).cancel(); }
    // Lets every held operation go on, and holds nothing more.
    void release()
    {
        const QHash<QString, CancelToken> gates = std::exchange(m_held, {});
        for (const CancelToken &gate : gates)
            gate.cancel();
    }
    // Operations waiting now.
    int waiting() const { return *m_waiting; }

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        co_await pass(QStringLiteral("read ") + service + u' ' + account);
        co_return co_await m_inner->read(service, account);
    }
    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override
    {
        co_await pass(QStringLiteral("save ") + service + u' ' + account);
        co_return co_await m_inner->save(service, account, bytes);
    }
    QCoro::Task<> remove(QString service, QString account) override
    {
        co_await pass(QStringLiteral("remove ") + service + u' ' + account);
        co_await m_inner->remove(service, account);
    }

private:
    QCoro::Task<void> pass(QString operation)
    {
        const auto held = m_held.constFind(operation);
        if (held == m_held.constEnd())
            co_return;
        const CancelToken gate = *held;
        const std::shared_ptr<int> waiting = m_waiting;
        ++*waiting;
        try {
            co_await sleepFor(std::chrono::hours(1), gate);
        } catch (const Cancelled &) {
            // released
        }
        --*waiting;
    }

    std::shared_ptr<MemorySecretStore> m_inner;
    QHash<QString, CancelToken> m_held; // each with the gate its operations wait at
    std::shared_ptr<int> m_waiting = std::make_shared<int>(0);
};
