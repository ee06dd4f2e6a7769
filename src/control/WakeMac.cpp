/*
 * Stores the computer's wake data, builds wake packets from it and sends them until the computer
 * answers or the polls run out. wake() drives the rest: sendPackets() reads the stored data, turns
 * each hardware address into a packet and sends it to the hosts of the current connection and
 * their broadcast addresses. Between bursts, wake() asks the computer for its record and takes a
 * successful answer as proof that it is awake.
 */
#include "control/WakeMac.h"

#include "client/LinkClient.h"
#include "platform/Defaults.h"
#include "platform/UdpSender.h"

#include <QRegularExpression>

#include <vector>

namespace WakeMac {

namespace {

const QString relayHost = QStringLiteral("away.relay");

// A byte as a standard integer parser reads it: an optional sign, then digits of `radix` only (no
// prefix, no spaces). A minus sign is taken only before zero.
std::optional<quint8> parseByte(const QString &piece, int radix)
{
    qsizetype at = 0;
    bool negative = false;
    if (!piece.isEmpty() && (piece[0] == QLatin1Char('+') || piece[0] == QLatin1Char('-'))) {
        negative = piece[0] == QLatin1Char('-');
        at = 1;
    }
    // Empty text and a sign on its own have no digits and give no byte.
    if (at == piece.size())
        return std::nullopt;
    uint value = 0;
    for (; at < piece.size(); ++at) {
        const char16_t c = piece[at].toLower().unicode();
        // 99 marks a character that is no digit; it is above both radixes used here, 10 and 16, so
        // the next check rejects it.
        const int digit = c >= u'0' && c <= u'9' ? c - u'0' : (c >= u'a' && c <= u'f' ? c - u'a' + 10 : 99);
        if (digit >= radix)
            return std::nullopt;
        value = value * uint(radix) + uint(digit);
        // Checked after each digit, so `value` is at most 255 before the next step and cannot
        // overflow however long the text is.
        if (value > 0xFF)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return quint8(value);
}

// "a.b.c.255" for a dotted IPv4 address of four decimal bytes, none for anything else.
std::optional<QString> broadcastOf(const QString &host)
{
    const QStringList pieces = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() != 4)
        return std::nullopt;
    for (const QString &piece : pieces) {
        if (!parseByte(piece, 10))
            return std::nullopt;
    }
    return QStringList(pieces.mid(0, 3)).join(QLatin1Char('.')) + QStringLiteral(".255");
}

void addOnce(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list.append(text);
}

} // namespace

std::optional<PowerInfoDTO> saved()
{
    const QVariant stored = platform::standardDefaults()->value(QLatin1String(storageKey));
    // A value of another type counts as nothing stored, rather than being converted to bytes.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return wire::tryDecode<PowerInfoDTO>(stored.toByteArray());
}

void remember(const PowerInfoDTO &info)
{
    if (info.macs.isEmpty())
        return;
    try {
        // When encoding fails, setValue() is not reached and the earlier data stays stored.
        platform::standardDefaults()->setValue(QLatin1String(storageKey), wire::encode(info));
    } catch (const wire::EncodeError &) {
    }
}

std::optional<QByteArray> packet(const QString &address)
{
    static const QRegularExpression separators(QStringLiteral("[:-]"));
    QByteArray bytes;
    for (const QString &piece : address.split(separators, Qt::SkipEmptyParts)) {
        // A piece that is no byte is left out, and the count below then decides. Twelve hex digits
        // without separators are one piece above 255, so they give no packet.
        if (const auto byte = parseByte(piece, 16))
            bytes.append(char(*byte));
    }
    if (bytes.size() != 6)
        return std::nullopt;
    // Six 0xFF bytes, then the address sixteen times: 6 + 16 * 6 = 102 bytes.
    QByteArray result(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        result.append(bytes);
    return result;
}

QStringList targets(const std::optional<QString> &workingHost, const QList<QString> &hosts)
{
    QList<QString> candidates;
    if (workingHost)
        candidates.append(*workingHost);
    candidates.append(hosts);
    QStringList result;
    for (const QString &candidate : candidates) {
        if (result.contains(candidate) || candidate == relayHost)
            continue;
        result.append(candidate);
        if (const auto broadcast = broadcastOf(candidate))
            addOnce(result, *broadcast);
    }
    return result;
}

QStringList targets()
{
    const LinkClient &client = LinkClient::shared();
    // Without an endpoint there are no targets, and a burst sends nothing.
    if (!client.endpoint())
        return {};
    return targets(client.workingHost(), client.endpoint()->hosts);
}

QCoro::Task<void> sendPackets(QList<quint16> ports)
{
    const std::optional<PowerInfoDTO> info = saved();
    if (!info)
        co_return;
    QList<QByteArray> packets;
    for (const QString &address : info->macs) {
        if (auto made = packet(address))
            packets.append(*made);
    }
    const QStringList hosts = targets();
    platform::UdpSender &sender = platform::UdpSender::shared();
    // Tasks start eagerly: every send is under way before the first is awaited.
    std::vector<QCoro::Task<void>> sends;
    for (const QByteArray &bytes : packets) {
        for (const QString &host : hosts) {
            for (quint16 port : ports)
                sends.push_back(sender.send(bytes, host, port));
        }
    }
    for (auto &send : sends)
        co_await send;
}

QCoro::Task<bool> wake(Plan plan)
{
    int count = 0;
    co_await sendPackets(plan.ports);
    while (true) {
        // The pause stays outside the handler because C++ does not allow co_await inside a catch
        // block.
        try {
            const MacDTO answer = co_await LinkClient::shared().call<MacDTO>(QStringLiteral("mac.get"), JSONObject(),
                                                                             plan.pollTimeout);
            Q_UNUSED(answer);
            co_return true;
        } catch (...) {
            // A computer still waking answers nothing, or not yet as it should: any failure is
            // one more poll, and only running out of polls says it did not wake.
        }
        co_await pauseWith(plan.sleeper, plan.pollWait, CancelToken());
        ++count;
        // Tested after the poll and its pause, so at least one poll is made whatever `polls` says.
        // With the defaults, 23 polls, further bursts follow failures 4, 8, 12, 16 and 20, six
        // bursts with the first.
        if (count >= plan.polls)
            co_return false;
        // `burstEvery` must not be zero, as it is the divisor here.
        if (count % plan.burstEvery == 0)
            co_await sendPackets(plan.ports);
    }
}

} // namespace WakeMac
