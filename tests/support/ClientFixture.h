#pragma once

// For tests that link kx_client and kx_peer.

#include "TestComputer.h"
#include "support/MemorySecretStore.h"
#include "support/Settled.h"
#include "support/TestSupport.h"

#include "client/LinkClient.h"
#include "link/HttpSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <memory>

namespace testsupport {

// A LinkClient over `store` once it has read back the pairing `store` holds (at most 5 seconds).
inline std::unique_ptr<LinkClient> restoredClient(std::shared_ptr<platform::SecretStore> store)
{
    auto client = std::make_unique<LinkClient>(std::move(store));
    if (client->isRestoring()) {
        QSignalSpy restored(client.get(), &LinkClient::restoringChanged);
        restored.wait(5000);
    }
    return client;
}

// What the tests of the program's connection start from: nothing stored, in the defaults or the
// in-memory keychain, and a test computer that answers. A test derives from it after QObject.
class ComputerFixture
{
protected:
    // Nothing stored, and a new test computer listening with `roles`.
    bool startComputer(const QList<peer::Role> &roles = {peer::Role::Computer})
    {
        clearDefaults();
        store = std::make_shared<MemorySecretStore>();
        computer = std::make_unique<peer::TestComputer>();
        return computer->start(roles);
    }

    // How many calls of `method` reached the computer, of those it could open.
    int callsOf(const QString &method) const { return int(computer->calls(method).size()); }

    std::shared_ptr<MemorySecretStore> store;
    std::unique_ptr<peer::TestComputer> computer;
};

// The same with a LinkClient over the keychain, in place as the program's one client. A test
// starts it in init() and stops it in cleanup().
class ClientFixture : protected ComputerFixture
{
protected:
    ~ClientFixture() { stop(); }

    // startComputer(), then a client over the store, in place and restored.
    bool start(const QList<peer::Role> &roles = {peer::Role::Computer})
    {
        if (!startComputer(roles))
            return false;
        useClient(restoredClient(store));
        return !client->isRestoring();
    }

    // `next` becomes the program's one client in place of the last.
    void useClient(std::unique_ptr<LinkClient> next)
    {
        inPlace.reset();
        inPlace.emplace(*next);
        client = std::move(next);
    }

    // Pairs the client through the computer's own code, then clears what the computer recorded.
    // "value", or how the pairing ended.
    QString pair()
    {
        const QString kind = waitSettled(client->pair(computer->pairingCode())).kind();
        computer->clearRecords();
        return kind;
    }

    void stop()
    {
        // What a test cancelled as it ended (a feed's loop asleep, for one) ends on the event
        // loop's next turn: let it end while the client and the computer are still there.
        QCoreApplication::processEvents();
        inPlace.reset();
        // Cancels what the client still has under way (a farewell, a route refresh, a send whose
        // feed is gone); the exchanges end on the event loop.
        client.reset();
        letExchangesEnd();
        computer.reset();
    }

    // Runs the event loop until no HTTP exchange is under way (at most 5 seconds), so none is
    // left waiting when the test program ends.
    static void letExchangesEnd()
    {
        const QDeadlineTimer deadline(5000);
        QCoreApplication::processEvents();
        while (HttpSession::liveExchanges() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }

    std::unique_ptr<LinkClient> client;

private:
    std::optional<LinkClient::Scope> inPlace;
};

} // namespace testsupport
