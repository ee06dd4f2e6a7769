#pragma once

#include "cancel/CancelToken.h"
#include "wire/ComputerRecords.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Wake-on-LAN: the computer's wake data kept on the phone, the magic packets, where they go, and
// one whole wake attempt that sends bursts and asks the computer until it answers.
namespace WakeMac {

inline constexpr char storageKey[] = "power.info";

// How an attempt runs; tests make it fast and point it at free ports.
struct Plan
{
    QList<quint16> ports{9, 7};
    std::chrono::milliseconds pollWait{1500};
    double pollTimeout = 3;
    int polls = 23;
    int burstEvery = 4;
    Sleeper sleeper = sleepFor;
};

// The stored wake data; none when absent or when what is stored is not its JSON bytes.
std::optional<PowerInfoDTO> saved();
// Stores `info` unless it lists no address (what was stored stays).
void remember(const PowerInfoDTO &info);

// The 102-byte magic packet of a hardware address, or none unless it gives exactly six bytes.
std::optional<QByteArray> packet(const QString &address);

// Where packets go: the working host, then the paired hosts, each once, never the relay, each
// IPv4 address followed by its /24 broadcast address.
QStringList targets(const std::optional<QString> &workingHost, const QList<QString> &hosts);
// The same for the program's connection.
QStringList targets();

// One burst: every packet of the stored data to every target on every port, all at once; ends
// when every send has ended.
QCoro::Task<void> sendPackets(QList<quint16> ports = {9, 7});

// One wake attempt: true when the computer answered a poll.
QCoro::Task<bool> wake(Plan plan = {});

} // namespace WakeMac
