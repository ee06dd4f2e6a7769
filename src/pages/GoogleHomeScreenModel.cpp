/*
 * Keeps the smart-home page in step with one feed of boards and sends the page's actions through
 * that same feed. Each new board regroups the device list, drops the cached rooms and prunes the
 * held slider levels. Buttons, sliders, colours and whole-home actions all go through act, which
 * marks the device and then starts send. That coroutine holds its own reference to the feed, so it
 * can outlive the model.
 */
#include "pages/GoogleHomeScreenModel.h"

#include "link/Words.h"
#include "platform/Haptics.h"

#include <QQmlEngine>
#include <QSet>

#include <algorithm>

GoogleHomeScreenModel::GoogleHomeScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_feed(makeFeed<HomeBoardDTO>(QStringLiteral("ghome.get"), interval, timeout))
    , m_devices(new KeyedList<HomeDeviceDTO>(this))
{
    m_devices->follow(*m_feed, &GoogleHomeScreenModel::groupedByRoom,
                      [](const HomeBoardDTO &board) { return board.devices.size(); });
    // Shared with the actions still out, never with QML.
    QQmlEngine::setObjectOwnership(m_feed.get(), QQmlEngine::CppOwnership);
    connect(m_feed.get(), &FeedBase::valueChanged, this, &GoogleHomeScreenModel::changed);
    connect(m_feed.get(), &FeedBase::valueChanged, this, [this] {
        // The cache is emptied before the signal, so whoever reads rooms() on roomsChanged gets
        // them worked out from the new board.
        m_rooms.reset();
        emit roomsChanged();
    });
    connect(m_feed.get(), &FeedBase::valueChanged, this, &GoogleHomeScreenModel::forgetGoneLevels);
    // Both hints name the computer and notify through changed, so a new name has to emit it too.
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
    // The set only answers whether a room was met before; the list keeps the order, which a QSet
    // does not.
    QSet<QString> seen;
    for (const HomeDeviceDTO &device : board.devices)
        if (!seen.contains(device.room)) {
            seen.insert(device.room);
            rooms.append(device.room);
        }
    return rooms;
}

QList<HomeDeviceDTO> GoogleHomeScreenModel::groupedByRoom(const HomeBoardDTO &board)
{
    // Each device's room by the order of the room's first device.
    QHash<QString, qsizetype> rank;
    std::vector<qsizetype> ranks;
    ranks.reserve(size_t(board.devices.size()));
    bool grouped = true;
    // A device in the room of the one before it, as most are, needs no look-up.
    const QString *previous = nullptr;
    qsizetype itsRank = -1;
    for (const HomeDeviceDTO &device : board.devices) {
        if (!previous || device.room != *previous) {
            const auto known = rank.constFind(device.room);
            // The hash's size before the insert becomes the new room's rank, so ranks run 0, 1, 2
            // by first appearance.
            itsRank = known != rank.cend() ? *known : rank.insert(device.room, rank.size()).value();
            previous = &device.room;
        }
        // A new room's rank is higher than those before it, so a falling rank means a return to an
        // earlier room: 0, 0, 1 is grouped, 0, 1, 0 is not.
        grouped = grouped && (ranks.empty() || itsRank >= ranks.back());
        ranks.push_back(itsRank);
    }
    // A board that comes room after room, as boards do, is the list itself: its rows are shared,
    // not copied for the list the page shows.
    if (grouped)
        return board.devices;
    // Else room after room in one pass, each room's devices in board order (no sort's buffer).
    std::vector<qsizetype> start(size_t(rank.size()) + 1, 0);
    // A counting sort, with each count kept one place up. Ranks 0, 1, 0, 2 give start = 0, 2, 1,
    // 1.
    for (const qsizetype room : ranks)
        ++start[size_t(room) + 1];
    // Running sums turn the counts into each room's first place in the result: 0, 2, 3, 4 in the
    // example, the last being the total.
    for (size_t room = 1; room < start.size(); ++room)
        start[room] += start[room - 1];
    std::vector<qsizetype> order(ranks.size());
    // Each device takes its room's next free place and moves that place on by one. Going through
    // the board in order keeps a room's devices in board order: the example gives order = 0, 2, 1,
    // 3.
    for (size_t at = 0; at < ranks.size(); ++at)
        order[size_t(start[size_t(ranks[at])]++)] = qsizetype(at);
    QList<HomeDeviceDTO> devices;
    devices.reserve(board.devices.size());
    for (const qsizetype at : order)
        devices.append(board.devices.at(at));
    return devices;
}

QVariant GoogleHomeScreenModel::heldLevel(const QString &device) const
{
    const auto held = m_levels.constFind(device);
    // A null QVariant stands for no held level, which keeps it apart from a level held at 0.
    return held == m_levels.cend() ? QVariant() : QVariant(*held);
}

void GoogleHomeScreenModel::holdLevel(const QString &device, double level)
{
    m_levels.insert(device, level);
}

void GoogleHomeScreenModel::forgetGoneLevels()
{
    if (m_levels.isEmpty())
        return;
    QSet<QString> present;
    // Without a record the set stays empty, so every held level is dropped.
    if (hasRecord())
        for (const HomeDeviceDTO &device : m_feed->value()->devices)
            present.insert(device.id);
    m_levels.removeIf([&present](const auto &held) { return !present.contains(held.key()); });
}

const QStringList &GoogleHomeScreenModel::rooms() const
{
    // An empty list is cached as well. The reference handed out points into the cache, so it must
    // not be kept past the next board, which resets it.
    if (!m_rooms)
        m_rooms = hasRecord() ? roomsOf(*m_feed->value()) : QStringList();
    return *m_rooms;
}

void GoogleHomeScreenModel::act(std::optional<QString> device, const QString &action, std::optional<JSONValue> value)
{
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    // An action for the whole home carries no "id", and it marks no device busy.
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
    // The returned task is dropped: a QCoro coroutine starts at once and runs on without it.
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
    // This only sends. The level a remade card gets back is the one stored through holdLevel, a
    // separate call.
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

// Static, with its parameters by value: they live in the coroutine's frame, so nothing after the
// co_await depends on the model still being there.
QCoro::Task<void> GoogleHomeScreenModel::send(std::shared_ptr<Feed<HomeBoardDTO>> feed, JSONObject params)
{
    co_await feed->send(QStringLiteral("ghome.do"), params, actionTimeout);
}
