// The keychain backend on a machine without a usable Secret Service: run with no session bus,
// once more with QT_NO_GLIB=1, where the backend's jobs never finish and only the time-out ends
// them, and once without the keychain engine (KX_TEST_NO_ENGINES). Each way a save must fail, a
// read give nothing, and no secret reach a file.
#include "platform/EngineLibrary.h"
#include "platform/SecretServiceStore.h"
#include "support/Await.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <link.h>

namespace {

bool keychainLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName().startsWith(u"libqt6keychain.so"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

const bool withoutEngines = qEnvironmentVariableIsSet("KX_TEST_NO_ENGINES");

} // namespace

using testsupport::await;
using testsupport::filesHolding;

class SecretServiceMissingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (withoutEngines)
            platform::setEngineFolder(QDir::temp().filePath(QStringLiteral("no-engines-here")));
        QVERIFY(!keychainLoaded());
    }

    void savingFailsAndNothingIsWritten()
    {
        const QByteArray canary = "kx-canary-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        platform::SecretServiceStore store(std::chrono::seconds(2));
        QCOMPARE(await(store.save("KestrelLink.test", "DEV-1", canary)), false);
        QCOMPARE(await(store.read("KestrelLink.test", "DEV-1")), std::nullopt);
        await(store.remove("KestrelLink.test", "DEV-1"));
        QCOMPARE(filesHolding(canary), QStringList());
        QCOMPARE(filesHolding(canary.toBase64()), QStringList());
        QCOMPARE(keychainLoaded(), !withoutEngines);
    }
};

QTEST_GUILESS_MAIN(SecretServiceMissingTest)
#include "tst_secret_service_missing.moc"
