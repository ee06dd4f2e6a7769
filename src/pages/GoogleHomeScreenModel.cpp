#include "pages/GoogleHomeScreenModel.h"

#include "link/Words.h"
#include "platform/Haptics.h"

#include <QQmlEngine>

GoogleHomeScreenModel::GoogleHomeScreenModel(QObject *parent)
    : QObject(parent)
    , m_feed(std::make_shared<Feed<HomeBoardDTO>>(QStringLiteral("ghome.get"), interval, timeout))
    , m_devices(new KeyedList<HomeDeviceDTO>(*m_feed, &HomeBoardDTO::devices, this))
{
    // Shared with the actions still out, never with QML.
    QQmlEngine::setObjectOwnership(m_feed.get(), QQmlEngine::CppOwnership);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &GoogleHomeScreenModel::changed);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &GoogleHomeScreenModel::updateRooms);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &GoogleHomeScreenModel::changed);
}

// The feed goes when the last action holding it ends.
GoogleHomeScreenModel::~GoogleHomeScreenModel() = default;

QString GoogleHomeScreenModel::connectHint() const
{
    return QStringLiteral("On your %1, open full-screen Quill, go to Home and press Connect Google Home.")
        .arg(Words::computer());
}

QString GoogleHomeScreenModel::emptyHint() const
{
    return QStringLiteral("Add them on the %1: full-screen Quill, Home, Edit.").arg(Words::computer());
}

QStringList GoogleHomeScreenModel::roomsOf(const HomeBoardDTO &board)
{
    QStringList rooms;
    for (const HomeDeviceDTO &device : board.devices)
        if (!rooms.contains(device.room, Qt::CaseSensitive))
            rooms.append(device.room);
    return rooms;
}

void GoogleHomeScreenModel::updateRooms()
{
    const QStringList rooms = hasRecord() ? roomsOf(*m_feed->value()) : QStringList();
    if (rooms == m_rooms)
        return;
    m_rooms = rooms;
    emit roomsChanged();
}

void GoogleHomeScreenModel::act(std::optional<QString> device, const QString &action, std::optional<JSONValue> value)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    if (device)
        params.emplace(QStringLiteral("id"), *device);
    if (value)
        params.emplace(QStringLiteral("value"), *value);
    if (device)
        m_feed->adjust([&device](HomeBoardDTO &board) {
            for (HomeDeviceDTO &shown : board.devices)
                if (shown.id == *device) {
                    shown.busy = true;
                    return;
                }
        });
    send(m_feed, std::move(params));
}

void GoogleHomeScreenModel::press(const QString &device, const QString &action)
{
    const QLatin1String mode("mode:");
    if (action.startsWith(mode))
        act(device, QStringLiteral("mode"), JSONValue(action.mid(mode.size())));
    else
        act(device, action, std::nullopt);
}

void GoogleHomeScreenModel::setLevel(const QString &device, double level)
{
    act(device, QStringLiteral("level"), JSONValue(level));
}

void GoogleHomeScreenModel::setColour(const QString &device, const QString &colour)
{
    act(device, QStringLiteral("colour"), JSONValue(colour));
}

void GoogleHomeScreenModel::quick(const QString &action)
{
    act(std::nullopt, action, std::nullopt);
}

QCoro::Task<void> GoogleHomeScreenModel::send(std::shared_ptr<Feed<HomeBoardDTO>> feed, JSONObject params)
{
    co_await feed->send(QStringLiteral("ghome.do"), params, actionTimeout);
}
