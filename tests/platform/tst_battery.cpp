// The battery as UPower's display device tells it, from a fake UPower on the private session bus
// of the test's own bus daemon.

#include "support/Await.h"

#include "platform/Battery.h"

#include <QDBusConnection>
#include <QtTest>

namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString displayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");

// UPower's display device, with the properties a reading takes.
class FakeDisplayDevice : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(double Percentage MEMBER percentage)
    Q_PROPERTY(uint State MEMBER state)
    Q_PROPERTY(bool IsPresent MEMBER present)

public:
    double percentage = 0;
    uint state = 0;
    bool present = true;
};

} // namespace

class BatteryTest : public QObject
{
    Q_OBJECT

    // The reader has a connection of its own, so every reading goes through the bus daemon.
    static QDBusConnection readerBus()
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("battery reader"));
    }

private slots:
    void reading_data()
    {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<uint>("state");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("charging");
        // The percentage comes back as a fraction, so 42.0 is read as 0.42.
        QTest::newRow("discharging") << 42.0 << 2u << true << 0.42 << false;
        QTest::newRow("charging") << 57.0 << 1u << true << 0.57 << true;
        // State 4 counts as charging although the battery is full.
        QTest::newRow("full on the charger") << 100.0 << 4u << true << 1.0 << true;
        // With no battery present the level is -1, which keeps it apart from an empty battery's 0.
        QTest::newRow("no battery present") << 0.0 << 0u << false << -1.0 << false;
    }

    void reading()
    {
        QFETCH(double, percentage);
        QFETCH(uint, state);
        QFETCH(bool, present);
        QFETCH(double, level);
        QFETCH(bool, charging);
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.isConnected());
        FakeDisplayDevice device;
        device.percentage = percentage;
        device.state = state;
        device.present = present;
        // Exported before the name is claimed, so whoever sees the service finds the object
        // already there.
        QVERIFY(bus.registerObject(displayDevice, &device, QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService(service));
        platform::UPowerBattery battery(readerBus());
        const platform::BatteryReading read = testsupport::await(battery.read());
        // Withdrawn before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the name claimed for the next row and for noUPower().
        bus.unregisterService(service);
        bus.unregisterObject(displayDevice);
        QCOMPARE(read.level, level);
        QCOMPARE(read.charging, charging);
    }

    void noUPower()
    {
        platform::UPowerBattery battery(readerBus());
        const platform::BatteryReading read = testsupport::await(battery.read());
        QCOMPARE(read.level, -1.0);
        QVERIFY(!read.charging);
    }
};

QTEST_GUILESS_MAIN(BatteryTest)
#include "tst_battery.moc"
