#pragma once

#include <QList>
#include <QUuid>

// A Bluetooth peripheral as a central sees it; the central owns it and it lives as long as that.
class BlePeripheral
{
public:
    enum class State { Disconnected, Connecting, Connected };

    virtual ~BlePeripheral() = default;

    virtual State state() const = 0;
    // Each answer comes back through the central's driver to its delegate.
    virtual void discoverServices(const QList<QUuid> &services) = 0;
    virtual void discoverCharacteristics(const QUuid &service, const QList<QUuid> &characteristics) = 0;
    virtual void notify(const QUuid &service, const QUuid &characteristic) = 0;
    virtual void readRssi() = 0;
};

// A Bluetooth central: finds, connects and remembers peripherals. Qt's Bluetooth has no backend
// here that reads a connected link's signal strength, so nothing in the program makes one; what
// drives it calls its delegate's steps on the main thread.
class BleCentral
{
public:
    enum class State { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };

    virtual ~BleCentral() = default;

    virtual State state() const = 0;
    // The peripherals connected to the system already that carry one of `services`.
    virtual QList<BlePeripheral *> connectedPeripherals(const QList<QUuid> &services) = 0;
    virtual void scan(const QList<QUuid> &services) = 0;
    virtual void stopScan() = 0;
    // Stays pending until the peripheral is in reach.
    virtual void connectTo(BlePeripheral *peripheral) = 0;
};
