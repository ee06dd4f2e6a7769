/*
 * Ties awaited work to the client's generation number, copied at construction and compared again
 * once each step is over.
 */
#include "client/PairingGuard.h"

#include "client/LinkClient.h"

PairingGuard::PairingGuard(LinkClient &client) : m_client(&client), m_generation(client.m_generation) {}

bool PairingGuard::holds() const
{
    return m_client && m_client->m_generation == m_generation && m_client->m_endpoint;
}

void PairingGuard::ensureHolds() const
{
    if (!holds())
        throw Superseded();
}

QCoro::Task<void> PairingGuard::operator()(QCoro::Task<void> step) const
{
    std::exception_ptr failure;
    try {
        co_await std::move(step);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before the rethrow, so once the pairing has ended Superseded replaces whatever the
    // step itself threw.
    ensureHolds();
    if (failure)
        std::rethrow_exception(failure);
}
