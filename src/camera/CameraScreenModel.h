#pragma once

#include "camera/CameraEventSheetModel.h"
#include "camera/EventPhotos.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "cancel/CancelToken.h"
#include "wire/CameraRecords.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The security camera's screen: the live picture with the camera's flags and frame rate, the
// actions, and the movement events. While the screen is shown and the program active, one loop
// asks "camera.get" back to back (with the number of the frame on screen as "after"), pausing
// only 1.5 s after a failure, and reads the events again every 15 s and when a recording ends,
// beside the frames (one reading at a time; the frames never wait for it); leaving the screen or
// the foreground aborts the requests in flight. A new frame is decoded on
// the thread pool under an allocation limit, only when it came whole; one that does not decode
// leaves the last picture, its flags still applied. The events' photos are decoded as their
// cells ask (`EventPhotos`). Each visit first makes sure notices were asked for; listening and
// talking stop whenever the loop does. An action ("camera.do") runs one at a time and to its end, also
// after the screen has gone, writing into nothing that is gone. Main thread only.
class CameraScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
    Q_PROPERTY(bool armed READ isArmed NOTIFY flagsChanged)
    Q_PROPERTY(bool alarm READ isAlarm NOTIFY flagsChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY flagsChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(double fps READ fps NOTIFY fpsChanged)
    // "LIVE · 3 fps"; empty while there is no rate to show.
    Q_PROPERTY(QString rateText READ rateText NOTIFY rateTextChanged)
    Q_PROPERTY(KeyedListModel *events READ events CONSTANT)
    // The sheet of the event opened last; none before the first.
    Q_PROPERTY(CameraEventSheetModel *sheet READ sheet NOTIFY sheetChanged)
    // "7 recent"; empty without events.
    Q_PROPERTY(QString eventsTrailing READ eventsTrailing NOTIFY eventsTrailingChanged)
    // Goes up whenever an event's photo is decoded or a row's photo changes.
    Q_PROPERTY(int photosRevision READ photosRevision NOTIFY photosChanged)
    // Texts naming the computer, read each time.
    Q_PROPERTY(QString armNote READ armNote NOTIFY armNoteChanged)
    Q_PROPERTY(QString alarmQuestion READ alarmQuestion NOTIFY namesChanged)
    Q_PROPERTY(QString controlsNote READ controlsNote NOTIFY namesChanged)
    // Under the notification switch: how notices behave, or why none come; empty while off.
    Q_PROPERTY(QString alertsNote READ alertsNote NOTIFY alertsNoteChanged)
    Q_PROPERTY(bool alertsNoteWarns READ alertsNoteWarns NOTIFY alertsNoteChanged)

public:
    static constexpr double getTimeout = 20;
    static constexpr double eventsTimeout = 20;
    static constexpr double doTimeout = 20;
    static constexpr std::chrono::milliseconds retryPause{1500};
    // Seconds between the loop's readings of the events.
    static constexpr double eventsEvery = 15;
    // The window, in seconds, over which the frame rate is counted.
    static constexpr double rateWindow = 2;
    static constexpr int allocationLimitMB = 64;
    // The longest the next frame waits for a drawing view to draw the picture before it.
    static constexpr std::chrono::milliseconds drawWait{100};

    explicit CameraScreenModel(QObject *parent = nullptr);
    ~CameraScreenModel() override;

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    const std::optional<qint64> &frame() const { return m_frame; }
    bool isArmed() const { return m_armed; }
    bool isAlarm() const { return m_alarm; }
    bool isRecording() const { return m_recording; }
    bool isBusy() const { return m_busy; }
    double fps() const { return m_fps; }
    QString rateText() const;
    KeyedListModel *events() const { return m_events; }
    const QList<CameraEventDTO> &eventList() const { return m_events->rows(); }
    CameraEventSheetModel *sheet() const { return m_sheet; }
    QString eventsTrailing() const;
    int photosRevision() const { return m_photosRevision; }
    const EventPhotos &photos() const { return *m_photos; }
    QString armNote() const;
    static QString alarmQuestion();
    static QString controlsNote();
    QString alertsNote() const;
    bool alertsNoteWarns() const;

    // Starts one "camera.do" with `action`; nothing while one is under way.
    Q_INVOKABLE void act(const QString &action);
    // Reads the events once; a failure or an empty answer changes nothing.
    Q_INVOKABLE void loadEvents();
    // An event's time as the locale writes a medium date and a short time; "–" for a time that is
    // no date.
    Q_INVOKABLE static QString eventTime(double at);
    // A clip's length in whole seconds ("13 s"); empty for an event without a clip.
    Q_INVOKABLE static QString clipLength(const QVariant &seconds);
    // The photo of the event in `row` as its cell of `box` (in pixels) shows it: decoded when it is
    // first asked for; a null image until then and when it does not decode.
    Q_INVOKABLE QImage photo(int row, QSize box);
    // The listen control: stops listening, or starts.
    Q_INVOKABLE void toggleListening();
    // Each change of a touch on the talk control: a tick and the start of talking, unless it
    // talks already. The touch's end (or its cancelling) stops.
    Q_INVOKABLE void touchTalk();
    Q_INVOKABLE void endTalk();
    // A fresh sheet for the event in `row`, the one before it closed; false when there is none.
    Q_INVOKABLE bool openEvent(int row);
    // The view's window has drawn a frame. Once a view says so, the next frame is asked for only
    // when the picture before it has been drawn (or after drawWait), so a computer that answers at
    // once is not asked for pictures no frame would show.
    Q_INVOKABLE void frameDrawn();

signals:
    void namesChanged();
    void pictureChanged();
    void flagsChanged();
    void busyChanged();
    void fpsChanged();
    void rateTextChanged();
    void eventsTrailingChanged();
    void photosChanged();
    void armNoteChanged();
    void sheetChanged();
    void alertsNoteChanged();

protected:
    void appeared() override;
    void disappeared() override;

private:
    bool runs() const;
    void restartLoop();
    static void stopSound();
    static QCoro::Task<void> visit(QPointer<CameraScreenModel> self, CancelToken cancel);
    static QCoro::Task<void> watch(QPointer<CameraScreenModel> self, CancelToken cancel);
    static QCoro::Task<void> readEvents(QPointer<CameraScreenModel> self, CancelToken cancel);
    // The events' readings of one watch loop.
    struct EventsReading
    {
        bool out = false;   // a reading is under way
        bool again = false; // another fell due meanwhile
    };
    static QCoro::Task<void> rereadEvents(QPointer<CameraScreenModel> self, std::shared_ptr<EventsReading> reading,
                                          CancelToken cancel);
    static QCoro::Task<void> actTask(QPointer<CameraScreenModel> self, QString action);
    void askForPhotosAgain();
    void applyFlags(const CameraDTO &reply);
    void setEvents(const CameraEventsDTO &record);
    void setArmed(bool armed);
    void setFps(double fps);
    void setBusy(bool busy);

    std::optional<CancelToken> m_loop;
    bool m_loopKey = false;
    QImage m_picture;
    std::optional<qint64> m_frame;
    bool m_viewDraws = false;
    // While a picture taken for a drawing view is not yet drawn: cancelled when it is.
    std::optional<CancelToken> m_undrawn;
    bool m_armed = false;
    bool m_alarm = false;
    bool m_recording = false;
    bool m_busy = false;
    double m_fps = 0;
    KeyedList<CameraEventDTO> *m_events;
    CameraEventSheetModel *m_sheet = nullptr;
    EventPhotos *m_photos;
    int m_photosRevision = 0;
};
