/*
 * Checks a pairing record that is kept in two halves: the endpoint and working host in a settings
 * suite on disk, and the key in a secret store, filed under the endpoint's device. The tests drive
 * store, remember, load and clear, then look at each half directly, through suite() and the
 * in-memory secret store. Some first damage one half, or set it up by hand, to see how the other
 * is treated. Before each test init wipes the suite and makes a new secret store, so no test
 * depends on another. The last test reads while a second process writes.
 */
#include "SharedPairingSamples.h"
#include "platform/GroupDefaults.h"
#include "support/Await.h"
#include "support/MemorySecretStore.h"

#include <QtTest>

using testsupport::await;

namespace {

// Asks for the suite at each call, so a check made after a store does not look at an earlier copy.
// qFatal ends the process, so the optional is dereferenced only when it holds a suite.
platform::GroupDefaults suite()
{
    auto read = platform::GroupDefaults::read(SharedPairing::group);
    if (!read)
        qFatal("the shared suite cannot be read");
    return *read;
}

// Writes keys into the suite as another program (or an older version) might have left them.
void put(const QString &key, const QVariant &value)
{
    platform::GroupDefaults::change(SharedPairing::group, [&](platform::GroupDefaults &suite) {
        // The variant's type decides how the value is kept. The row "endpoint as text" relies on
        // this: it passes correct JSON as a QString, which lands as text instead of bytes.
        if (value.typeId() == QMetaType::QByteArray)
            suite.setBytes(key, value.toByteArray());
        else
            suite.setText(key, value.toString());
    });
}

QString suitePath()
{
    return platform::GroupDefaults::path(SharedPairing::group);
}

// The permission bits that must all be off. Tests compare under this mask because
// QFile::permissions also reports the owner's bits, and those are meant to be set.
QFile::Permissions othersAndGroup()
{
    return QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
}

} // namespace

class SharedPairingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        const QString folder = QFileInfo(suitePath()).path();
        QFile::remove(folder); // a test may leave a plain file in its place
        QDir(folder).removeRecursively();
        // The test keeps its own pointer to the store that SharedPairing uses, so it can read
        // items and calls, or switch the store off, in the middle of a test.
        secrets = std::make_shared<MemorySecretStore>();
        shared.emplace(secrets);
    }

    void storedRecordLoads()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        QCOMPARE(await(shared->load()), studio);
        QCOMPARE(secrets->items.value({"KestrelLink.shared", studio.endpoint.device}), studio.key);
        // The endpoint is kept as its compact JSON, as bytes.
        QCOMPARE(suite().bytes("endpoint"), wire::encode(studio.endpoint));
        QCOMPARE(suite().text("workingHost"), studio.workingHost);
    }

    // A computer's name with a surrogate that is not half of a pair still reads back (as
    // U+FFFD there): the record is not lost to the share program.
    void everyNameReadsBack()
    {
        auto studio = samples::studio();
        // Neither surrogate has a partner: the high one is followed by "S" and the low one comes
        // after a NUL. Each must come back as one U+FFFD, with the NUL between them kept.
        studio.endpoint.macName = QString(QChar(0xd800)) + u"Studio"_qs + QChar(0) + QChar(0xdfff);
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        const auto loaded = await(shared->load());
        // A failed QVERIFY leaves the test, so the record is dereferenced below only if there is
        // one.
        QVERIFY(loaded);
        QCOMPARE(loaded->endpoint.macName, u"\ufffdStudio"_qs + QChar(0) + u"\ufffd"_qs);
        QCOMPARE(loaded->endpoint.hosts, studio.endpoint.hosts);
        QCOMPARE(loaded->key, studio.key);
    }

    void theSuiteIsPrivate()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        // The file is checked after both calls that set its values, so neither may leave it open
        // to others.
        shared->remember("10.1.1.1");
        const QString path = suitePath();
        QCOMPARE(QFileInfo(path).path(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + "/group.com.tallowmere.KestrelPhone");
        const auto file = QFile::permissions(path);
        // ExeOwner is in the mask so that an executable file fails too: the owner's bits must be
        // read and write, nothing more.
        QCOMPARE(file & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(file & othersAndGroup(), QFile::Permissions());
        const auto folder = QFile::permissions(QFileInfo(path).path());
        // Without the execute bit the owner could not enter the folder to reach the file.
        QCOMPARE(folder & QFile::ExeOwner, QFile::ExeOwner);
        QCOMPARE(folder & othersAndGroup(), QFile::Permissions());
    }

    void aStoreWithoutHostKeepsTheRememberedOne()
    {
        const auto studio = samples::studio();
        shared->remember("10.9.9.9");
        await(shared->store(studio.endpoint, studio.key, std::nullopt));
        QCOMPARE(await(shared->load())->workingHost, "10.9.9.9");
        await(shared->store(studio.endpoint, studio.key, "studio.local"));
        QCOMPARE(await(shared->load())->workingHost, "studio.local");
    }

    // Each start stores the pairing in force again; a suite that already holds it is left as it
    // is, and a changed one is replaced.
    void storingTheSameAgainLeavesTheFile()
    {
        const auto studio = samples::studio();
        // Builds a new QFileInfo each time, because one object may keep the time it read first.
        const auto modified = [] { return QFileInfo(suitePath()).lastModified().toMSecsSinceEpoch(); };
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        QFile file(suitePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Two stores can fall within one tick of the file clock, so the time is set far into the
        // past. Any rewrite then shows as a jump to the present.
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000000), QFileDevice::FileModificationTime));
        file.close();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        QCOMPARE(modified(), qint64(1000000) * 1000);
        QCOMPARE(await(shared->load()), studio);
        // Only the host differs here, which must be enough to cause a write.
        await(shared->store(studio.endpoint, studio.key, "10.9.9.9"));
        QVERIFY(modified() != qint64(1000000) * 1000);
        QCOMPARE(await(shared->load())->workingHost, "10.9.9.9");
        // Loosened by someone else, it is written afresh, private again.
        QFile::setPermissions(suitePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // The values equal those already stored, so this write can only come from the loosened
        // permissions: equal content alone is no reason to skip it.
        await(shared->store(studio.endpoint, studio.key, "10.9.9.9"));
        QCOMPARE(QFile::permissions(suitePath()) & othersAndGroup(), QFile::Permissions());
    }

    void noWorkingHostIsNoFailure()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, std::nullopt));
        const auto loaded = await(shared->load());
        QVERIFY(loaded);
        QCOMPARE(loaded->endpoint, studio.endpoint);
        QCOMPARE(loaded->workingHost, std::nullopt);
    }

    void aNewKeyReplacesTheOldInPlace()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, std::nullopt));
        // Empties the log so that the check for "remove" sees only the calls of the second store.
        secrets->calls.clear();
        await(shared->store(studio.endpoint, otherKey(), std::nullopt));
        QCOMPARE(await(shared->load())->key, otherKey());
        QCOMPARE(secrets->items.size(), 1);
        // The key is overwritten under the same device. Removing it first would leave a moment in
        // which a reader finds an endpoint without a key.
        QCOMPARE(secrets->calls.filter("remove"), QList<QString>());
    }

    // Apart from the first row, each breaks one thing in an otherwise complete record. An invalid
    // variant means that no endpoint is written at all.
    void loadGivesNothing_data()
    {
        QTest::addColumn<QVariant>("endpoint");
        QTest::addColumn<bool>("keyStored");
        const auto studio = samples::studio();
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("no key for the device") << QVariant(wire::encode(studio.endpoint)) << false;
        QTest::newRow("endpoint not JSON") << QVariant(QByteArray("studio")) << true;
        // This is valid JSON, but without a device there is nothing to look the key up by.
        QTest::newRow("endpoint without device")
            << QVariant(QByteArray("{\"macName\":\"S\",\"hosts\":[],\"port\":1}")) << true;
        QTest::newRow("endpoint as text") << QVariant(QString::fromUtf8(wire::encode(studio.endpoint))) << true;
    }

    void loadGivesNothing()
    {
        QFETCH(QVariant, endpoint);
        QFETCH(bool, keyStored);
        const auto studio = samples::studio();
        if (endpoint.isValid())
            put("endpoint", endpoint);
        // The host is there in every row, so a host alone must never count as a record.
        put("workingHost", "192.168.1.20");
        if (keyStored)
            secrets->items.insert({"KestrelLink.shared", studio.endpoint.device}, studio.key);
        QCOMPARE(await(shared->load()), std::nullopt);
    }

    void aFailedKeySaveIsRepairedByTheNextStore()
    {
        const auto studio = samples::studio();
        // The key cannot be saved now, yet the endpoint is still written. The suite then holds
        // half a record, which load must report as nothing.
        secrets->available = false;
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        QCOMPARE(suite().bytes("endpoint"), wire::encode(studio.endpoint));
        secrets->available = true;
        QCOMPARE(await(shared->load()), std::nullopt);
        // No host is passed, but the result equals the full sample, because the host from the
        // failed attempt is still in the suite.
        await(shared->store(studio.endpoint, studio.key, std::nullopt));
        QCOMPARE(await(shared->load()), studio);
    }

    void clearRemovesTheRecord()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        secrets->calls.clear();
        await(shared->clear());
        // The device in this call comes from the stored endpoint, so clear has to read that before
        // it empties the suite.
        QCOMPARE(secrets->calls, QList<QString>{"remove KestrelLink.shared " + studio.endpoint.device});
        QVERIFY(secrets->items.isEmpty());
        QVERIFY(!suite().bytes("endpoint"));
        QVERIFY(!suite().text("workingHost"));
        QCOMPARE(await(shared->load()), std::nullopt);
    }

    void clearWithoutReadableEndpoint_data()
    {
        QTest::addColumn<QVariant>("endpoint");
        QTest::newRow("missing") << QVariant();
        QTest::newRow("unreadable") << QVariant(QByteArray("{\"macName\":1}"));
    }

    // Without a readable endpoint clear cannot tell which key belongs to the record. It still
    // empties the suite, but leaves the secret store alone, so the one key stays.
    void clearWithoutReadableEndpoint()
    {
        QFETCH(QVariant, endpoint);
        const auto studio = samples::studio();
        secrets->items.insert({"KestrelLink.shared", studio.endpoint.device}, studio.key);
        if (endpoint.isValid())
            put("endpoint", endpoint);
        put("workingHost", "192.168.1.20");
        await(shared->clear());
        QVERIFY(!suite().bytes("endpoint"));
        QVERIFY(!suite().text("workingHost"));
        QCOMPARE(secrets->calls.filter("remove"), QList<QString>());
        QCOMPARE(secrets->items.size(), 1);
    }

    void aDamagedSuiteReadsAsEmptyAndIsWrittenAfresh()
    {
        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        QFile file(suitePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The JSON breaks off inside a string, as after an interrupted write.
        file.write("{\"endpoint\":{\"data\":\"eyJ");
        file.close();
        QCOMPARE(await(shared->load()), std::nullopt);
        await(shared->store(studio.endpoint, studio.key, std::nullopt));
        const auto loaded = await(shared->load());
        QVERIFY(loaded);
        QCOMPARE(loaded->endpoint, studio.endpoint);
        // The host was lost with the damaged file, so unlike after a store onto a sound suite,
        // none is carried over.
        QCOMPARE(loaded->workingHost, std::nullopt);
    }

    void anUnopenableSuiteWritesNothing()
    {
        // A plain file where the group's folder should be.
        const QString folder = QFileInfo(suitePath()).path();
        // init removes the group's folder only, and the folder above it may not exist yet. The
        // blocking file needs it.
        QDir().mkpath(QFileInfo(folder).path());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const auto studio = samples::studio();
        await(shared->store(studio.endpoint, studio.key, studio.workingHost));
        shared->remember("10.0.0.1");
        await(shared->clear());
        QCOMPARE(await(shared->load()), std::nullopt);
        // With no suite to write to, the secret store must not be touched either, or a key would
        // be left without an endpoint.
        QCOMPARE(secrets->calls, QList<QString>());
        QVERIFY(QFileInfo(folder).isFile());
    }

    // The share program reads while the phone program writes: every read is one whole record.
    void aReaderInAnotherProcessSeesWholeRecords()
    {
        const auto studio = samples::studio();
        const auto laptop = samples::laptop();
        // The writer is another process and cannot fill this test's in-memory store. Both keys go
        // in beforehand, so load finds one whichever record it meets.
        for (const auto &record : {studio, laptop})
            secrets->items.insert({"KestrelLink.shared", record.endpoint.device}, record.key);

        QProcess writer;
        writer.start(QStringLiteral(KX_SHARED_PAIRING_WRITER), {"200"});
        QVERIFY(writer.waitForStarted(10000));
        QVERIFY(writer.waitForReadyRead(10000));
        // The loop demands a record from its very first read, so it must not begin before the
        // writer reports that it is ready.
        QCOMPARE(writer.readLine(), "ready\n");

        int studios = 0, laptops = 0;
        // A wait of 0 only polls, so reading goes on while the writer runs. The cap on reads keeps
        // the loop finite.
        for (int reads = 0; reads < 100000 && !writer.waitForFinished(0); ++reads) {
            const auto loaded = await(shared->load());
            QVERIFY(loaded);
            if (*loaded == studio)
                ++studios;
            else if (*loaded == laptop)
                ++laptops;
            else
                QFAIL("a record mixed from two writes");
        }
        // waitForFinished returns false for a process that has already ended, so the state is
        // checked first.
        QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        // Seeing just one of the two records would prove nothing about reads during a change.
        QVERIFY2(studios > 0 && laptops > 0, "the reads did not overlap the writes");
        QCOMPARE(await(shared->load()), laptop); // the last one written
    }

private:
    static QByteArray otherKey() { return QByteArray(32, 'z'); }

    std::shared_ptr<MemorySecretStore> secrets;
    // Optional because it needs a secret store to be built, and init replaces both for each test.
    std::optional<SharedPairing> shared;
};

QTEST_GUILESS_MAIN(SharedPairingTest)
#include "tst_shared_pairing.moc"
