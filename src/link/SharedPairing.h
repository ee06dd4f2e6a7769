#pragma once

#include "link/LinkEndpoint.h"
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

// The copy of the pairing that the share program reads: the endpoint and the host that last
// answered in the group's shared defaults, and the key in a secret item of the group's own
// service (account = the endpoint's device). The phone program writes it; the share program
// loads it and writes back only the working host. Every failure is silent.
class SharedPairing
{
public:
    static inline const QString group = QStringLiteral("group.com.tallowmere.KestrelPhone");
    static inline const QString service = QStringLiteral("KestrelLink.shared");

    struct Record
    {
        LinkEndpoint endpoint;
        QByteArray key;
        std::optional<QString> workingHost;

        friend bool operator==(const Record &, const Record &) = default;
    };

    explicit SharedPairing(std::shared_ptr<platform::SecretStore> secrets);

    // Writes the endpoint (and the working host when one is given; else the stored one stays),
    // then the key.
    QCoro::Task<> store(LinkEndpoint endpoint, QByteArray key, std::optional<QString> workingHost) const;
    void remember(QString host) const;
    // Removes the endpoint and the working host, then the key of that endpoint's device.
    QCoro::Task<> clear() const;

    // The share program's read: the whole record, or nothing when any part of it is missing.
    QCoro::Task<std::optional<Record>> load() const;

private:
    std::shared_ptr<platform::SecretStore> m_secrets;
};
