#pragma once

#include "link/Keychain.h"
#include "link/LinkEndpoint.h"
#include "wire/PairingRecords.h"

#include <QCoroTask>

#include <optional>

// The away relay makes the computer reachable from outside its networks: it looks like one
// more host of the endpoint, the pseudo-host below, which the relaying transport sends through
// the relay. The relay record is read from the keychain at every use; nothing is cached.
namespace AwayRelay {

inline const QString pseudoHost = QStringLiteral("away.relay");

// The stored relay record, or nothing when the item is absent or does not read.
QCoro::Task<std::optional<RelayInfoDTO>> info(Keychain keychain);

// `endpoint` with the pseudo-host as its last host when a relay record exists; unchanged
// otherwise, and never with the pseudo-host twice (nor with it taken away).
QCoro::Task<LinkEndpoint> withRelay(Keychain keychain, LinkEndpoint endpoint);

} // namespace AwayRelay
