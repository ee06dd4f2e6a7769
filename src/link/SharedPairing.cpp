#include "link/SharedPairing.h"

#include "platform/GroupDefaults.h"

namespace {

const QString endpointKey = QStringLiteral("endpoint");
const QString workingHostKey = QStringLiteral("workingHost");

std::optional<LinkEndpoint> storedEndpoint(const platform::GroupDefaults &suite)
{
    const auto stored = suite.bytes(endpointKey);
    if (!stored)
        return std::nullopt;
    return wire::tryDecode<LinkEndpoint>(*stored);
}

} // namespace

SharedPairing::SharedPairing(std::shared_ptr<platform::SecretStore> secrets) : m_secrets(std::move(secrets)) {}

QCoro::Task<> SharedPairing::store(LinkEndpoint endpoint, QByteArray key, std::optional<QString> workingHost) const
{
    const auto secrets = m_secrets;
    QByteArray json;
    try {
        json = wire::encode(endpoint);
    } catch (const wire::EncodeError &) {
        co_return;
    }
    const bool written = platform::GroupDefaults::change(group, [&](platform::GroupDefaults &suite) {
        suite.setBytes(endpointKey, json);
        if (workingHost)
            suite.setText(workingHostKey, *workingHost);
    });
    if (!written)
        co_return;
    // Replaced in place, never deleted first: the share program never finds the item missing
    // in between. When saving fails, loading gives nothing until a later store succeeds.
    co_await secrets->save(service, endpoint.device, key);
}

void SharedPairing::remember(QString host) const
{
    platform::GroupDefaults::change(group,
                                    [&](platform::GroupDefaults &suite) { suite.setText(workingHostKey, host); });
}

QCoro::Task<> SharedPairing::clear() const
{
    const auto secrets = m_secrets;
    const auto suite = platform::GroupDefaults::read(group);
    if (!suite)
        co_return;
    const auto endpoint = storedEndpoint(*suite);
    // The suite is emptied at once, before the keychain answers: a pairing stored meanwhile keeps
    // its record. Without an endpoint the share program reads nothing, key or not.
    platform::GroupDefaults::change(group, [](platform::GroupDefaults &current) {
        current.remove(endpointKey);
        current.remove(workingHostKey);
    });
    if (endpoint)
        co_await secrets->remove(service, endpoint->device);
}

QCoro::Task<std::optional<SharedPairing::Record>> SharedPairing::load() const
{
    const auto secrets = m_secrets;
    // The endpoint and the working host come from one reading of the suite, so of one record.
    const auto suite = platform::GroupDefaults::read(group);
    if (!suite)
        co_return std::nullopt;
    auto endpoint = storedEndpoint(*suite);
    if (!endpoint)
        co_return std::nullopt;
    auto key = co_await secrets->read(service, endpoint->device);
    if (!key)
        co_return std::nullopt;
    co_return Record{std::move(*endpoint), std::move(*key), suite->text(workingHostKey)};
}
