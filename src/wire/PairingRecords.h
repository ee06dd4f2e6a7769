#pragma once

#include "wire/Record.h"

// What a pairing code carries.
struct PairingOffer : wire::Record<PairingOffer>
{
    qint64 v = 0;
    QString name;
    QList<QString> hosts;
    qint64 port = 0;
    QString device;
    QString key; // URL-safe base64, padding optional

    static constexpr auto fields()
    {
        return std::tuple{wire::field("v", &PairingOffer::v),           wire::field("name", &PairingOffer::name),
                          wire::field("hosts", &PairingOffer::hosts),   wire::field("port", &PairingOffer::port),
                          wire::field("device", &PairingOffer::device), wire::field("key", &PairingOffer::key)};
    }

    // The offer in a pairing code text, or nothing when the text is not a valid code.
    static std::optional<PairingOffer> decode(const QString &code);
    // The 32-byte pairing key, or nothing when `key` is not exactly that.
    std::optional<QByteArray> keyData() const;
};

// The computer's identity: the reply to "/hello" and the result of "pair.confirm".
struct HelloDTO : wire::Record<HelloDTO>
{
    QString app;
    qint64 version = 0;
    QString name;
    std::optional<QString> kind; // "windows" for a PC

    static constexpr auto fields()
    {
        return std::tuple{wire::field("app", &HelloDTO::app), wire::field("version", &HelloDTO::version),
                          wire::field("name", &HelloDTO::name), wire::field("kind", &HelloDTO::kind)};
    }
};

// The way to the away relay.
struct RelayInfoDTO : wire::Record<RelayInfoDTO>
{
    QString url;
    QString mailbox;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("url", &RelayInfoDTO::url), wire::field("mailbox", &RelayInfoDTO::mailbox)};
    }
};

// The ways to reach the computer from outside the home network.
struct AnywhereDTO : wire::Record<AnywhereDTO>
{
    QList<QString> hosts;
    std::optional<QString> tailscale;
    bool relay = false;
    bool awayScreen = false;

    static constexpr auto fields()
    {
        return std::tuple{wire::field("hosts", &AnywhereDTO::hosts), wire::field("tailscale", &AnywhereDTO::tailscale),
                          wire::field("relay", &AnywhereDTO::relay),
                          wire::field("awayScreen", &AnywhereDTO::awayScreen)};
    }
};

// The one-line outcome of an action.
struct NoteDTO : wire::Record<NoteDTO>
{
    QString message;

    static constexpr auto fields() { return std::tuple{wire::field("message", &NoteDTO::message)}; }
};
