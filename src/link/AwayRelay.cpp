/*
 * Turns the keychain's relay record into an extra host: withRelay() asks info() afresh and edits
 * its own copy of the endpoint.
 */
#include "link/AwayRelay.h"

namespace AwayRelay {

QCoro::Task<std::optional<RelayInfoDTO>> info(Keychain keychain)
{
    const auto bytes = co_await keychain.read(Keychain::relayAccount);
    if (!bytes)
        co_return std::nullopt;
    co_return wire::tryDecode<RelayInfoDTO>(*bytes);
}

QCoro::Task<LinkEndpoint> withRelay(Keychain keychain, LinkEndpoint endpoint)
{
    const auto record = co_await info(keychain);
    // An unreadable record counts as none.
    if (record && !endpoint.hosts.contains(pseudoHost))
        endpoint.hosts.append(pseudoHost);
    co_return endpoint;
}

} // namespace AwayRelay
