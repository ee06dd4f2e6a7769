// The real keychain backend against a real Secret Service: run by with-secret-service.sh, which
// starts a private session bus and an unlocked GNOME Keyring. Without them every test fails.
#include "link/Keychain.h"
#include "link/SharedPairing.h"
#include "platform/SecretServiceStore.h"
#include "support/Await.h"
#include "support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QRandomGenerator>
#include <QtTest>

using testsupport::await;
using testsupport::filesHolding;

namespace {

using Attributes = QMap<QString, QString>;

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The items the Secret Service holds for one service and account, asked of the service itself.
int itemCount(const QString &service, const QString &account)
{
    QDBusMessage search = QDBusMessage::createMethodCall(secretsName, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(Attributes{{"server", service}, {"user", account}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    return int(qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).size()
               + qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).size());
}

} // namespace

class SecretServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qDBusRegisterMetaType<Attributes>();
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under with-secret-service.sh");
        QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(secretsName),
                 "no Secret Service on the session bus");
        // A locked or missing collection answers reads with "not found": only a write tells.
        QVERIFY2(await(store->save("KestrelLink.test", "probe", "probe")), "the Secret Service does not store items");
        await(store->remove("KestrelLink.test", "probe"));
    }

    void saveReadReplaceRemove()
    {
        const QByteArray first = randomBytes(32) + QByteArray(3, '\0');
        const QByteArray second = randomBytes(32);
        QVERIFY(await(store->save("KestrelLink.test", "DEV-1", first)));
        QCOMPARE(await(store->read("KestrelLink.test", "DEV-1")), first);
        QCOMPARE(itemCount("KestrelLink.test", "DEV-1"), 1);

        QVERIFY(await(store->save("KestrelLink.test", "DEV-1", second)));
        QCOMPARE(await(store->read("KestrelLink.test", "DEV-1")), second);
        QCOMPARE(itemCount("KestrelLink.test", "DEV-1"), 1);

        await(store->remove("KestrelLink.test", "DEV-1"));
        QCOMPARE(await(store->read("KestrelLink.test", "DEV-1")), std::nullopt);
        QCOMPARE(itemCount("KestrelLink.test", "DEV-1"), 0);
        await(store->remove("KestrelLink.test", "DEV-1")); // removing what is gone is quiet
    }

    void readingWhatWasNeverSavedGivesNothing()
    {
        QCOMPARE(await(store->read("KestrelLink.test", "never-saved")), std::nullopt);
    }

    void theLinkItemsLiveUnderTheirServices()
    {
        const Keychain keychain(store);
        const QByteArray own = randomBytes(32);
        const QByteArray shared = randomBytes(32);
        LinkEndpoint endpoint;
        endpoint.macName = "Studio";
        endpoint.hosts = {"192.168.1.20"};
        endpoint.port = 8765;
        endpoint.device = "DEV-2";

        QVERIFY(await(keychain.save(own, endpoint.device)));
        await(SharedPairing(store).store(endpoint, shared, std::nullopt));
        QCOMPARE(itemCount("KestrelLink", "DEV-2"), 1);
        QCOMPARE(itemCount("KestrelLink.shared", "DEV-2"), 1);
        QCOMPARE(await(keychain.read("DEV-2")), own);
        const auto loaded = await(SharedPairing(store).load());
        QVERIFY(loaded);
        QCOMPARE(loaded->key, shared);

        await(keychain.remove("DEV-2"));
        await(SharedPairing(store).clear());
        QCOMPARE(itemCount("KestrelLink", "DEV-2"), 0);
        QCOMPARE(itemCount("KestrelLink.shared", "DEV-2"), 0);
    }

    // Nothing of a secret may reach a file in the clear, neither as it stands nor in base64
    // (which is how the backend hands bytes to the service).
    void aSecretNeverLandsInTheClear()
    {
        const QByteArray canary = "kx-canary-" + randomBytes(12).toHex();
        QVERIFY(await(store->save("KestrelLink.test", "canary", canary)));
        QCOMPARE(await(store->read("KestrelLink.test", "canary")), canary);
        QCOMPARE(filesHolding(canary), QStringList());
        QCOMPARE(filesHolding(canary.toBase64()), QStringList());
        await(store->remove("KestrelLink.test", "canary"));

        // The scan does see a file written in the clear.
        QFile plain(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/plain.txt");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write(canary);
        plain.close();
        QCOMPARE(filesHolding(canary), QStringList{plain.fileName()});
        plain.remove();
    }

private:
    std::shared_ptr<platform::SecretServiceStore> store = std::make_shared<platform::SecretServiceStore>();
};

QTEST_GUILESS_MAIN(SecretServiceTest)
#include "tst_secret_service.moc"
