#include "link/Keychain.h"

Keychain::Keychain(std::shared_ptr<platform::SecretStore> store) : m_store(std::move(store)) {}

// Each task holds its own share of the store, so a Keychain may go away while its tasks run.

QCoro::Task<std::optional<QByteArray>> Keychain::read(QString account) const
{
    const auto store = m_store;
    co_return co_await store->read(service, std::move(account));
}

QCoro::Task<bool> Keychain::save(QByteArray bytes, QString account) const
{
    // The stores replace in place; deleting first would leave a moment with no item at all.
    const auto store = m_store;
    co_return co_await store->save(service, std::move(account), std::move(bytes));
}

QCoro::Task<> Keychain::remove(QString account) const
{
    const auto store = m_store;
    co_await store->remove(service, std::move(account));
}
