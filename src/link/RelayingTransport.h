#pragma once

#include "link/HttpTransport.h"
#include "link/Keychain.h"

#include <memory>

// The transport of the phone program's sessions: requests for the relay's pseudo-host go to
// the away relay wrapped in its envelope; every other request goes straight over `local`,
// whose HTTP session also carries the relay exchanges. Keeps no state of its own.
//
// Through the relay, whatever goes wrong (no record, no valid address, no answer, an answer
// that does not read) fails with LinkUnreachable, never as garbled, so the session forgets the
// relay as its working host and probes again. A cancelled token ends with Cancelled.
class RelayingTransport : public LinkTransport
{
public:
    RelayingTransport(std::shared_ptr<HttpTransport> local, Keychain keychain);

    QCoro::Task<LinkWireReply> send(LinkWireRequest request, CancelToken cancel) override;

private:
    std::shared_ptr<HttpTransport> m_local;
    Keychain m_keychain;
};
