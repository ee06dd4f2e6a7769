#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/HomeMailRecords.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The smart-home page: the devices the computer relays, grouped by room, and every action on
// them. An action on a device marks it busy at once; its reply is the whole new board. Actions
// run to their end when the page closes (the feed stays alive for them) and are neither
// serialised nor held back while a device is busy.
class GoogleHomeScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // The devices grouped by room, rooms in the order of their first device, each room's devices
    // in board order (the fields by their wire names).
    Q_PROPERTY(KeyedListModel *devices READ devices CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(QStringList rooms READ rooms NOTIFY roomsChanged)
    Q_PROPERTY(bool connectHintShown READ connectHintShown NOTIFY changed)
    Q_PROPERTY(bool emptyHintShown READ emptyHintShown NOTIFY changed)
    Q_PROPERTY(QString connectHint READ connectHint NOTIFY changed)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY changed)

public:
    static constexpr double interval = 20;
    static constexpr double timeout = 30;
    static constexpr double actionTimeout = 40;

    explicit GoogleHomeScreenModel(QObject *parent = nullptr);
    ~GoogleHomeScreenModel() override;

    Feed<HomeBoardDTO> &feed() { return *m_feed; }
    KeyedListModel *devices() const { return m_devices; }
    bool hasRecord() const { return m_feed->value().has_value(); }
    // Worked out when first read after each new board: the page itself reads only the devices.
    const QStringList &rooms() const;
    bool connectHintShown() const { return hasRecord() && !m_feed->value()->connected; }
    bool emptyHintShown() const { return hasRecord() && m_feed->value()->devices.isEmpty(); }
    QString connectHint() const;
    QString emptyHint() const;

    // The rooms in the order their first device comes, each once; an empty room is one too.
    static QStringList roomsOf(const HomeBoardDTO &board);
    // The board's devices room after room, in that order; within a room in board order.
    static QList<HomeDeviceDTO> groupedByRoom(const HomeBoardDTO &board);

    // The slider level a card of the device `device` took or was given, so a card made again as it
    // scrolls back on view keeps it; null while none is held. A device that leaves the board
    // loses its level.
    Q_INVOKABLE QVariant heldLevel(const QString &device) const;
    Q_INVOKABLE void holdLevel(const QString &device, double level);

    // One "ghome.do": on the device with the id `device` (marked busy at once) or the whole home.
    void act(std::optional<QString> device, const QString &action, std::optional<JSONValue> value);

    // A device's button: "mode:heat" sends the action "mode" with "heat", any other its action.
    Q_INVOKABLE void press(const QString &device, const QString &action);
    // A slider let go at `level`.
    Q_INVOKABLE void setLevel(const QString &device, double level);
    Q_INVOKABLE void setColour(const QString &device, const QString &colour);
    // "allOn" or "allOff", for the whole home.
    Q_INVOKABLE void quick(const QString &action);

signals:
    void changed();
    void roomsChanged();

private:
    static QCoro::Task<void> send(std::shared_ptr<Feed<HomeBoardDTO>> feed, JSONObject params);
    void forgetGoneLevels();

    std::shared_ptr<Feed<HomeBoardDTO>> m_feed;
    KeyedList<HomeDeviceDTO> *m_devices;
    mutable std::optional<QStringList> m_rooms;
    QHash<QString, double> m_levels;
};
