#pragma once

#include "platform/SecretStore.h"

#include <chrono>

namespace platform {

// The Secret Service of the desktop session (GNOME Keyring, KWallet's bridge), through
// QtKeychain. There is no plaintext fallback: without a keychain, saving fails.
class SecretServiceStore : public SecretStore
{
public:
    // Every job is given up after `jobTimeout`: some backends never answer (for example when
    // the GLib event loop does not run), and a caller must not wait for ever.
    explicit SecretServiceStore(std::chrono::milliseconds jobTimeout = std::chrono::seconds(10));

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override;
    QCoro::Task<> remove(QString service, QString account) override;

private:
    std::chrono::milliseconds m_jobTimeout;
};

} // namespace platform
