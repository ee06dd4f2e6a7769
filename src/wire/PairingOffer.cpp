#include "wire/PairingRecords.h"

namespace {

const QString codePrefix = QStringLiteral("KX1:");
// The relay record's keychain account; a device of that name would share its item.
const QString relayAccount = QStringLiteral("kx-relay");

// URL-safe base64 with optional padding, read strictly once padded.
std::optional<QByteArray> fromUrlBase64(QString text)
{
    text.replace(u'-', u'+').replace(u'_', u'/');
    switch (text.size() % 4) {
    case 1:
        return std::nullopt;
    case 2:
        text += QStringLiteral("==");
        break;
    case 3:
        text += u'=';
        break;
    }
    return wire::fromBase64(text.toLatin1());
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

std::optional<PairingOffer> PairingOffer::decode(const QString &code)
{
    const QString text = code.trimmed();
    if (!text.startsWith(codePrefix))
        return std::nullopt;
    const auto json = fromUrlBase64(text.mid(codePrefix.size()));
    if (!json)
        return std::nullopt;
    const auto offer = wire::tryDecode<PairingOffer>(*json);
    if (!offer)
        return std::nullopt;
    // The device travels in an HTTP header and names keychain items, so it must be plain text.
    const bool acceptable = offer->v == 1 && !offer->hosts.isEmpty() && offer->port > 0 && offer->port < 65536
        && !offer->device.isEmpty() && !hasControlCharacter(offer->device) && offer->device != relayAccount
        && offer->keyData();
    if (!acceptable)
        return std::nullopt;
    return offer;
}

std::optional<QByteArray> PairingOffer::keyData() const
{
    auto bytes = fromUrlBase64(key);
    if (!bytes || bytes->size() != 32)
        return std::nullopt;
    return bytes;
}
