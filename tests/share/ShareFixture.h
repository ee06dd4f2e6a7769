#pragma once

// For the share program's tests that link kx_share and kx_peer.

#include "TestComputer.h"
#include "support/Await.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include "link/HttpSession.h"
#include "link/SharedPairing.h"
#include "platform/GroupDefaults.h"
#include "share/ShareModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A test computer, the shared pairing with it as the phone program stores it, and a share model
// over the same keychain; files to share are written into a folder of the test's own.
class ShareFixture
{
protected:
    // The computer listening with `roles`; the pairing of all its hosts stored unless `paired` is
    // false.
    bool startShare(const QList<peer::Role> &roles = {peer::Role::Computer}, bool paired = true,
                    std::optional<QString> workingHost = std::nullopt)
    {
        QFile::remove(platform::GroupDefaults::path(SharedPairing::group));
        store = std::make_shared<MemorySecretStore>();
        computer = std::make_unique<peer::TestComputer>();
        if (!computer->start(roles))
            return false;
        if (paired)
            await(SharedPairing(store).store(endpoint(), computer->key(), workingHost));
        model = std::make_unique<ShareModel>(store);
        return sources.isValid();
    }

    void stopShare()
    {
        model.reset();
        const QDeadlineTimer deadline(5000);
        QCoreApplication::processEvents();
        while (HttpSession::liveExchanges() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        // What waited on the last exchanges (a link readied during the intake) resumes from the
        // event loop: its turn comes before the computer goes.
        QCoreApplication::processEvents();
        computer.reset();
        listed.reset();
    }

    // A pairing whose every host refuses connections (the computer listens on another).
    bool startUnreachable()
    {
        listed = peer::Role::Nothing;
        return startShare({peer::Role::Computer, peer::Role::Nothing});
    }

    LinkEndpoint endpoint() const
    {
        LinkEndpoint endpoint;
        endpoint.macName = computer->name();
        endpoint.hosts = listed ? computer->hostsWith(*listed) : computer->hosts();
        endpoint.port = computer->port();
        endpoint.device = computer->device();
        return endpoint;
    }

    // A file of `bytes` in the test's own folder, under `name` (in folder `in` when given).
    QString file(const QString &name, const QByteArray &bytes, const QString &in = {})
    {
        const QString folder = in.isEmpty() ? sources.path() : sources.filePath(in);
        QDir().mkpath(folder);
        QFile out(folder + u'/' + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return out.fileName();
    }

    // The working host the shared pairing holds now.
    std::optional<QString> storedHost() const
    {
        const auto suite = platform::GroupDefaults::read(SharedPairing::group);
        return suite ? suite->text(QStringLiteral("workingHost")) : std::nullopt;
    }

    std::shared_ptr<MemorySecretStore> store;
    std::unique_ptr<peer::TestComputer> computer;
    std::unique_ptr<ShareModel> model;
    QTemporaryDir sources;
    std::optional<peer::Role> listed; // the role of the hosts the pairing lists; all when none
};

} // namespace testsupport
