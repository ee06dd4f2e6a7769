// The keychain backend on a machine without a usable Secret Service: run with no session bus,
// and once more with QT_NO_GLIB=1, where the backend's jobs never finish and only the time-out
// ends them. Either way a save must fail, a read give nothing, and no secret reach a file.
#include "platform/SecretServiceStore.h"
#include "support/Await.h"
#include "support/TestSupport.h"

#include <QtTest>

using testsupport::await;
using testsupport::filesHolding;

class SecretServiceMissingTest : public QObject
{
    Q_OBJECT

private slots:
    void savingFailsAndNothingIsWritten()
    {
        const QByteArray canary = "kx-canary-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        platform::SecretServiceStore store(std::chrono::seconds(2));
        QCOMPARE(await(store.save("KestrelLink.test", "DEV-1", canary)), false);
        QCOMPARE(await(store.read("KestrelLink.test", "DEV-1")), std::nullopt);
        await(store.remove("KestrelLink.test", "DEV-1"));
        QCOMPARE(filesHolding(canary), QStringList());
        QCOMPARE(filesHolding(canary.toBase64()), QStringList());
    }
};

QTEST_GUILESS_MAIN(SecretServiceMissingTest)
#include "tst_secret_service_missing.moc"
