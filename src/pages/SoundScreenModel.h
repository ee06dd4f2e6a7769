#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "pages/NameRow.h"
#include "wire/HubRecords.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Sound page: the computer's output volume, mute, its output devices and the applications
// playing now. The only state of its own is the slider's value while the user drags it; the
// volume goes out once, when the finger lifts.
class SoundScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *outputs READ outputs CONSTANT)
    Q_PROPERTY(KeyedListModel *playing READ playing CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
    Q_PROPERTY(bool hasVolume READ hasVolume NOTIFY changed)
    // The dragged value while there is one, else the record's volume (0 to 1).
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    // The shown volume as a whole percentage, "–" when it is no number.
    Q_PROPERTY(QString percent READ percent NOTIFY changed)
    Q_PROPERTY(bool dragging READ isDragging NOTIFY changed)

public:
    static constexpr double every = 3;
    static constexpr double timeout = 12;
    static constexpr double actionTimeout = 20;

    explicit SoundScreenModel(QObject *parent = nullptr);

    // Volume 0 to 1 as the dial's number: times 100, rounded half away from zero.
    static QString percentOf(double volume);

    Feed<SoundDTO> &feed() { return *m_feed; }
    KeyedListModel *outputs() { return &m_outputs; }
    KeyedListModel *playing() { return &m_playing; }
    bool hasRecord() const { return m_feed->value().has_value(); }
    bool muted() const { return m_feed->value() && m_feed->value()->muted; }
    bool hasVolume() const { return m_feed->value() && m_feed->value()->hasVolume; }
    double volume() const;
    QString percent() const { return percentOf(volume()); }
    bool isDragging() const { return m_dragging.has_value(); }

    // The slider moved to `value`: shown at once, sent on release.
    Q_INVOKABLE void drag(double value);
    // The finger lifted: sends the dragged value, if this touch set one.
    Q_INVOKABLE void release();
    Q_INVOKABLE void mute();
    Q_INVOKABLE void chooseOutput(qint64 id);

signals:
    void changed();

private:
    static QCoro::Task<void> sendVolume(QPointer<SoundScreenModel> self, double value);
    void act(JSONObject params);

    std::shared_ptr<Feed<SoundDTO>> m_feed = makeFeed<SoundDTO>(QStringLiteral("sound.get"), every, timeout);
    KeyedList<SoundDeviceDTO> m_outputs{*m_feed, &SoundDTO::outputs};
    KeyedList<NameRow> m_playing;
    std::optional<double> m_dragging;
};
