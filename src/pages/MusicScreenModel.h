#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/MusicRecords.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

// The Music tab: the computer's player as one polled record. Between polls the position of a
// playing track advances on the phone, from the moment its record arrived; the sliders send once,
// when the finger lifts, and a slider the user holds is left alone by new records.
class MusicScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *recent READ recent CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    // "notConnected", "denied", "notRunning", "nothingQueued" or "player".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString hintSymbol READ hintSymbol NOTIFY changed)
    Q_PROPERTY(QString hintTitle READ hintTitle NOTIFY textsChanged)
    Q_PROPERTY(QString hintMessage READ hintMessage NOTIFY textsChanged)
    // The state card's button; empty when it has none.
    Q_PROPERTY(QString hintButton READ hintButton NOTIFY textsChanged)
    Q_PROPERTY(QVariant track READ trackVariant NOTIFY changed)
    // The track's artwork address; empty while the tab is away, so its picture is let go.
    Q_PROPERTY(QString artwork READ artwork NOTIFY changed)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double scrubRange READ scrubRange NOTIFY changed)
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY positionChanged)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)

public:
    static constexpr double every = 2.5;
    static constexpr double timeout = 12;
    static constexpr double actionTimeout = 30;
    static constexpr qsizetype recentShown = 12;
    static constexpr std::chrono::milliseconds tickInterval{500};

    explicit MusicScreenModel(QObject *parent = nullptr);

    // Seconds as the elapsed and total texts show them: cut to whole seconds first.
    static QString clockText(double seconds);

    // Tests step time themselves; the program reads the steady clock.
    void setClock(platform::SteadyClock clock);

    Feed<MusicDTO> &feed() { return *m_feed; }
    KeyedListModel *recent() { return &m_recent; }
    bool isTicking() const { return m_tick.isActive(); }
    bool hasRecord() const { return m_feed->value().has_value(); }
    QString state() const;
    QString hintSymbol() const;
    QString hintTitle() const;
    QString hintMessage() const;
    QString hintButton() const;
    QVariant trackVariant() const;
    QString artwork() const { return m_track && !isAway() ? m_track->artworkURL : QString(); }
    // The position shown, in seconds: the finger's while scrubbing, else the estimate.
    double position() const;
    double scrubRange() const;
    QString elapsed() const { return clockText(position()); }
    QString total() const;
    double volume() const { return m_volume; }

    // The state card's button: "connect", "open" or "play" as the state asks.
    Q_INVOKABLE void hintAction();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    // Flips the shown play state at once, then asks the computer.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void shuffle();
    Q_INVOKABLE void repeat();
    Q_INVOKABLE void beginScrub();
    Q_INVOKABLE void scrubTo(double seconds);
    Q_INVOKABLE void endScrub();
    Q_INVOKABLE void beginVolume();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void endVolume();

    // One tick of the half-second timer.
    void tick();

signals:
    void changed();
    void textsChanged();
    void positionChanged();
    void volumeChanged();

protected:
    // The tick runs only while the tab is on screen.
    void appeared() override { updateTick(); }
    void disappeared() override { updateTick(); }

private:
    const std::optional<TrackDTO> &track() const { return m_track; }
    void take();
    void updateTick();
    void send(const QString &action, std::optional<JSONValue> value = std::nullopt);
    void transport(const QString &action, std::optional<JSONValue> value = std::nullopt);

    std::shared_ptr<Feed<MusicDTO>> m_feed = makeFeed<MusicDTO>(QStringLiteral("music.get"), every, timeout);
    KeyedList<PlayDTO> m_recent;
    std::optional<TrackDTO> m_track;
    double m_received = 0;
    double m_now = 0;
    double m_volume = 50;
    bool m_draggingVolume = false;
    double m_scrub = 0;
    bool m_scrubbing = false;
    QTimer m_tick;
};
