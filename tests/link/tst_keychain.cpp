/*
 * Runs the keychain and the relay record kept in it over a store in memory, so that a test can
 * look behind the Keychain at the items and at the calls that reached the store. Each test, and
 * each data row, starts from a new store. The keychain's answers are asynchronous and go through
 * await() before they are compared. The last test puts an ordering layer over a store that can
 * hold a call back, and checks which steps wait for it.
 */
#include "link/AwayRelay.h"
#include "link/Keychain.h"
#include "link/OrderedSecrets.h"
#include "support/Await.h"
#include "support/LateSecretStore.h"
#include "support/MemorySecretStore.h"

#include <QtTest>

using testsupport::await;

namespace {

// The two keys have the same length but different bytes, so a read tells a replaced value from the
// old one.
const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddee00");
const QByteArray otherKey = QByteArray(32, '\x7f');

} // namespace

class KeychainTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so no item or logged call
    // carries over.
    void init()
    {
        store = std::make_shared<MemorySecretStore>();
        keychain.emplace(store);
    }

    void savedItemReadsBack()
    {
        QVERIFY(await(keychain->save(key, "DEV-1")));
        QCOMPARE(await(keychain->read("DEV-1")), key);
        QCOMPARE(store->items.keys(), (QList<MemorySecretStore::Item>{{"KestrelLink", "DEV-1"}}));
    }

    void savingAgainReplacesInPlace()
    {
        QVERIFY(await(keychain->save(key, "DEV-1")));
        // Forgets the first save, so the list compared below holds only what the second save and
        // the read did.
        store->calls.clear();
        QVERIFY(await(keychain->save(otherKey, "DEV-1")));
        QCOMPARE(await(keychain->read("DEV-1")), otherKey);
        QCOMPARE(store->items.size(), 1);
        // No removal before the new value: the key never goes missing in between.
        QCOMPARE(store->calls, (QList<QString>{"save KestrelLink DEV-1", "read KestrelLink DEV-1"}));
    }

    void accountsAreSeparate()
    {
        QVERIFY(await(keychain->save(key, "DEV-1")));
        QVERIFY(await(keychain->save("{}", Keychain::relayAccount)));
        await(keychain->remove(Keychain::relayAccount));
        QCOMPARE(await(keychain->read("DEV-1")), key);
        QCOMPARE(await(keychain->read("kx-relay")), std::nullopt);
    }

    void readsGiveNothing_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("available");
        QTest::newRow("never saved") << false << false << true;
        QTest::newRow("removed") << true << true << true;
        QTest::newRow("removing what is not there") << false << true << true;
        QTest::newRow("no keychain") << true << false << false;
    }

    void readsGiveNothing()
    {
        QFETCH(bool, saved);
        QFETCH(bool, removed);
        QFETCH(bool, available);
        // Set before the save, because the save's own answer depends on it: in the "no keychain"
        // row the save must answer false and the read must then find nothing.
        store->available = available;
        if (saved)
            QCOMPARE(await(keychain->save(key, "DEV-1")), available);
        if (removed)
            await(keychain->remove("DEV-1"));
        QCOMPARE(await(keychain->read("DEV-1")), std::nullopt);
    }

    void copiesShareTheStore()
    {
        const Keychain copy = *keychain;
        QVERIFY(await(copy.save(key, "DEV-1")));
        // With the original gone, the read shows that the copy reaches the saved item by itself.
        keychain.reset();
        QCOMPARE(await(copy.read("DEV-1")), key);
    }

    void relayItem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("reads");
        QTest::newRow("record") << QByteArray("{\"url\":\"https://relay.example/k\",\"mailbox\":\"m1\"}") << true;
        QTest::newRow("unknown member") << QByteArray("{\"url\":\"u\",\"mailbox\":\"m\",\"x\":1}") << true;
        QTest::newRow("no mailbox") << QByteArray("{\"url\":\"https://relay.example/k\"}") << false;
        QTest::newRow("mailbox not text") << QByteArray("{\"url\":\"u\",\"mailbox\":7}") << false;
        QTest::newRow("not JSON") << QByteArray("relay") << false;
        QTest::newRow("array") << QByteArray("[]") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void relayItem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, reads);
        // Uses the literal account name instead of Keychain::relayAccount, so the rows that read
        // also check which account info() looks in. Malformed bytes are saved like any others; it
        // is info() that turns them into an empty result.
        QVERIFY(await(keychain->save(bytes, "kx-relay")));
        const auto info = await(AwayRelay::info(*keychain));
        QCOMPARE(info.has_value(), reads);
        if (reads)
            QCOMPARE(*info, wire::decode<RelayInfoDTO>(bytes));
    }

    void noRelayItemIsNoRecord() { QCOMPARE(await(AwayRelay::info(*keychain)).has_value(), false); }

    // Over a keychain that answers late and out of turn, the steps on one item end in the order
    // they were asked for (a save asked after a removal outlives it, a read sees the save before
    // it), while another item's steps do not wait for them.
    void stepsOnOneItemKeepTheirOrder()
    {
        // Put straight into the map, past save(), so the call log starts empty.
        store->items.insert({"KestrelLink", "DEV-1"}, otherKey);
        const auto late = std::make_shared<LateSecretStore>(store);
        late->hold("remove KestrelLink DEV-1");
        const Keychain ordered(std::make_shared<OrderedSecrets>(late));
        // All three are asked for while the removal is held. Without ordering, the save would
        // finish first and the released removal would then delete the new key.
        auto removing = ordered.remove("DEV-1");
        auto saving = ordered.save(key, "DEV-1");
        auto reading = ordered.read("DEV-1");
        QCOMPARE(await(ordered.save(otherKey, "DEV-2")), true);
        // Only the removal has reached the late store; the save and the read for DEV-1 still queue
        // behind it.
        QCOMPARE(late->waiting(), 1);
        QVERIFY(!saving.isReady());
        late->release();
        // The read was asked for last, so once it answers, the two steps before it must be done as
        // well.
        QCOMPARE(await(std::move(reading)), key);
        QVERIFY(saving.isReady() && removing.isReady());
        QCOMPARE(store->items.value({"KestrelLink", "DEV-1"}), key);
        // The DEV-2 save comes first because the held removal reaches the memory store only on
        // release.
        QCOMPARE(store->calls,
                 (QList<QString>{"save KestrelLink DEV-2", "remove KestrelLink DEV-1", "save KestrelLink DEV-1",
                                 "read KestrelLink DEV-1"}));
    }

private:
    std::shared_ptr<MemorySecretStore> store;
    // Optional so that init() can build a new one for each test and copiesShareTheStore() can
    // destroy it early.
    std::optional<Keychain> keychain;
};

QTEST_GUILESS_MAIN(KeychainTest)
#include "tst_keychain.moc"
