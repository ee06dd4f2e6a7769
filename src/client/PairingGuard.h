#pragma once

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <optional>

class LinkClient;

// Thrown out of work whose pairing is no longer the one in force. Not a failure: the work ends
// where it stands and writes nothing more.
struct Superseded
{};

// Work begun under one pairing never writes into another. The guard is taken when the work
// begins; every step the work awaits through it ends the work with Superseded as soon as that
// step is over (well or not) and the client is gone, unpaired or paired anew meanwhile.
class PairingGuard
{
public:
    explicit PairingGuard(LinkClient &client);

    // The client is still there and still paired under the pairing the work began with.
    bool holds() const;
    // The client; only while the guard holds.
    LinkClient &client() const { return *m_client; }

    // Awaits `step`, then gives its result or rethrows what it threw, unless the pairing ended.
    template<class T>
    QCoro::Task<T> operator()(QCoro::Task<T> step) const;
    QCoro::Task<void> operator()(QCoro::Task<void> step) const;

private:
    void ensureHolds() const;

    QPointer<LinkClient> m_client;
    quint64 m_generation;
};

template<class T>
QCoro::Task<T> PairingGuard::operator()(QCoro::Task<T> step) const
{
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        T value = co_await std::move(step);
        result.emplace(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    ensureHolds();
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*result);
}
