/*
 * Checks that asking for an engine's function loads the engine and, with it, the outside library
 * it stands on, and that a missing file or function gives null. isLoaded() looks through the
 * objects mapped into the process before and after the request. All rows share one process, so
 * what one row loads counts as loaded in the next, and the order of rows and tests matters.
 */
#include "link/CryptoEngine.h"
#include "link/CurlEngine.h"
#include "platform/AudioEngine.h"
#include "platform/EngineLibrary.h"
#include "platform/EspeakEngine.h"
#include "platform/KeychainEngine.h"
#include "platform/SamplerateEngine.h"
#include "platform/SensorEngine.h"
#include "platform/SphinxEngine.h"

#include <QtTest>

#include <link.h>

namespace {

// Whether a library whose file name starts with `name` is mapped into this process.
bool isLoaded(const QByteArray &name)
{
    struct Search
    {
        // A view of the caller's bytes, not a copy; it is used only within the call, while `name`
        // is still there.
        QLatin1StringView name;
        bool found = false;
    } search{QLatin1StringView(name)};
    // The C interface takes a plain function pointer, so the lambda can capture nothing and gets
    // the search through the void pointer instead.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *const wanted = static_cast<Search *>(data);
            // The loader may report a full path with a version at the end. Taking the file name
            // and matching its start lets "libcurl.so" find "/usr/lib/libcurl.so.4".
            if (QFileInfo(QString::fromLocal8Bit(info->dlpi_name)).fileName().startsWith(wanted->name))
                wanted->found = true;
            // Zero tells the loader to go on to the next object; any other value would end the
            // walk.
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

class EngineLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void anEngineLoadsItsOutsideLibraryAtItsFirstUse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QByteArray>("outside");
        QTest::newRow("Qt Multimedia") << QByteArray(platform::audioEngineFile) << QByteArray("kx_audio_engine")
                                       << QByteArray("libQt6Multimedia.so");
        QTest::newRow("espeak-ng") << QByteArray(platform::espeakEngineFile) << QByteArray("kx_espeak_engine")
                                   << QByteArray("libespeak-ng.so");
        QTest::newRow("pocketsphinx") << QByteArray(platform::sphinxEngineFile) << QByteArray("kx_sphinx_engine")
                                      << QByteArray("libpocketsphinx.so");
        QTest::newRow("Qt Sensors") << QByteArray(platform::sensorEngineFile) << QByteArray("kx_sensor_engine")
                                    << QByteArray("libQt6Sensors.so");
        // Before libcurl, which brings OpenSSL's libcrypto too.
        QTest::newRow("libsodium and libcrypto")
            << QByteArray(cryptoEngineFile) << QByteArray("kx_crypto_engine") << QByteArray("libsodium.so");
        QTest::newRow("libcurl") << QByteArray(curlEngineFile) << QByteArray("kx_curl_engine")
                                 << QByteArray("libcurl.so");
        QTest::newRow("QtKeychain") << QByteArray(platform::keychainEngineFile) << QByteArray("kx_keychain_engine")
                                    << QByteArray("libqt6keychain.so");
        QTest::newRow("libsamplerate") << QByteArray(platform::samplerateEngineFile)
                                       << QByteArray("kx_samplerate_engine") << QByteArray("libsamplerate.so");
    }

    void anEngineLoadsItsOutsideLibraryAtItsFirstUse()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, symbol);
        QFETCH(QByteArray, outside);
        // Fails if the test program itself links the library or an earlier row has brought it in,
        // as the check after the request would then prove nothing.
        QVERIFY(!isLoaded(outside));
        // The function is only looked up, not called, so finding it must be enough to bring in the
        // outside library.
        QVERIFY(platform::engineFunction(file.constData(), symbol.constData()));
        QVERIFY(isLoaded(outside));
    }

    void whatIsNotThereIsNull_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("symbol");
        QTest::newRow("no such library") << QByteArray("libkx_no_such_engine.so") << QByteArray("kx_espeak_engine");
        // Here the file exists and only the name is wrong, while the row above pairs a missing
        // file with a real name: each has one reason to fail. This row can load the espeak engine,
        // so it has to run after the test that expects libespeak-ng to be absent.
        QTest::newRow("no such function") << QByteArray(platform::espeakEngineFile) << QByteArray("kx_no_such_thing");
    }

    void whatIsNotThereIsNull()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, symbol);
        QVERIFY(!platform::engineFunction(file.constData(), symbol.constData()));
    }
};

QTEST_GUILESS_MAIN(EngineLibraryTest)
#include "tst_engine_library.moc"
