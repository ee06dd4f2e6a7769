/*
 * Runs the camera screen's loop: visit() asks for the alert permission, reads the events, then
 * hands over to watch(), which fetches frames one after another and starts event readings beside
 * them. appeared(), disappeared() and the scene phase all go through restartLoop(), which keeps
 * m_loopKey equal to what runs() said last. The coroutines are static and hold the model through a
 * QPointer plus a CancelToken, so after each wait they must check both before touching it again.
 * Flags arrive by three paths (frame replies, event records and finished actions) and meet in
 * m_armed, m_alarm and m_recording.
 */
#include "camera/CameraScreenModel.h"

#include "camera/CameraAlerts.h"
#include "camera/CameraSound.h"
#include "client/LinkClient.h"
#include "kit/DateText.h"
#include "kit/Format.h"
#include "kit/PictureDecoder.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Haptics.h"
#include "platform/ScenePhase.h"
#include "platform/SteadyClock.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QLocale>


// Both children are parented to the model and go with it. The connections turn changes elsewhere
// into this model's own signals; the notes that name the computer are told again when the names
// change, as their text is built on each read.
CameraScreenModel::CameraScreenModel(QObject *parent)
    : ScreenModel(parent), m_events(new KeyedList<CameraEventDTO>(this)),
      m_photos(new EventPhotos(this))
{
    connect(m_photos, &EventPhotos::changed, this, &CameraScreenModel::askForPhotosAgain);
    // A cell asks again when its row's photo changes. It never reads the photo's text itself: each
    // would become a script string, and a screenful of them sets off the script heap's collection
    // over and over.
    connect(m_events, &QAbstractItemModel::dataChanged, this,
            [this, thumb = m_events->roleNames().key(QByteArrayLiteral("thumb"))](
                const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // In Qt an empty role list means that any role may have changed, so it counts as a
                // change of the photo too.
                if (roles.isEmpty() || roles.contains(thumb))
                    askForPhotosAgain();
            });
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &CameraScreenModel::namesChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &CameraScreenModel::armNoteChanged);
    connect(&platform::ScenePhase::shared(), &platform::ScenePhase::phaseChanged, this, [this] {
        // A phase change that leaves the answer of runs() the same must not abort a loop that is
        // doing well.
        if (runs() != m_loopKey)
            restartLoop();
    });
    connect(m_events, &KeyedListModel::countChanged, this, &CameraScreenModel::eventsTrailingChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &CameraScreenModel::alertsNoteChanged);
    connect(&CameraAlerts::shared(), &CameraAlerts::isOnChanged, this, &CameraScreenModel::alertsNoteChanged);
    connect(&CameraAlerts::shared(), &CameraAlerts::permissionChanged, this, &CameraScreenModel::alertsNoteChanged);
}

CameraScreenModel::~CameraScreenModel()
{
    // m_loop is set exactly while the loop is on. When it is off, restartLoop() has already
    // stopped the sound, and the shared CameraSound may by now serve something else.
    if (m_loop) {
        m_loop->cancel();
        stopSound();
    }
}

void CameraScreenModel::appeared()
{
    // The comparison makes a repeated call harmless: a loop that already matches the state is
    // neither aborted nor doubled.
    if (runs() != m_loopKey)
        restartLoop();
}

void CameraScreenModel::disappeared()
{
    if (runs() != m_loopKey)
        restartLoop();
}

bool CameraScreenModel::runs() const
{
    return isOnScreen() && platform::ScenePhase::shared().isActive();
}

// Ends the loop there is and starts a new one if the screen is shown and the program active. The
// old token is cancelled before it is dropped, otherwise its coroutine would go on beside the new
// one.
void CameraScreenModel::restartLoop()
{
    if (m_loop) {
        m_loop->cancel();
        m_loop.reset();
    }
    // Set before visit() is called, because a QCoro task runs at once up to its first wait.
    m_loopKey = runs();
    if (m_loopKey) {
        m_loop.emplace();
        visit(this, *m_loop);
    } else {
        stopSound();
    }
}

// The sound object is shared and outlives the screen, so it would go on playing and recording if
// nobody stopped it here.
void CameraScreenModel::stopSound()
{
    CameraSound &sound = CameraSound::shared();
    sound.stopTalking();
    sound.stopListening();
}

QCoro::Task<void> CameraScreenModel::visit(QPointer<CameraScreenModel> self, CancelToken cancel)
{
    // Back from the phone's settings, the note under the switch says what is so now.
    co_await CameraAlerts::shared().askPermission();
    // While the question was open the screen may have been left or the model deleted.
    if (!self || cancel.isCancelled())
        co_return;
    co_await readEvents(self, cancel);
    if (self && !cancel.isCancelled())
        co_await watch(self, cancel);
}

QCoro::Task<void> CameraScreenModel::watch(QPointer<CameraScreenModel> self, CancelToken cancel)
{
    // The events are read again beside the frames, never between them: a slow answer (it may take
    // its whole time-out) must not hold the picture still.
    const auto events = std::make_shared<EventsReading>();
    // visit() has just read the events, so the first interval is counted from here.
    double lastEventsRead = self->steadyNow();
    // The arrival times of the frames of the last two seconds.
    QList<double> stamps;
    while (self && !cancel.isCancelled()) {
        // Waits for frameDrawn() to cancel the token, or for drawWait at the longest. m_undrawn is
        // only set once a view has reported a drawing, so without such a view this never slows the
        // loop.
        if (self->m_undrawn) {
            const CancelToken drawn = *self->m_undrawn;
            co_await self->pause(drawWait, drawn);
            if (!self || cancel.isCancelled())
                co_return;
            self->m_undrawn.reset();
        }
        JSONObject params;
        // The number of the last picture that was decoded. It outlives the loop, so a return to
        // the screen goes on from the picture still held; before the first picture the parameter
        // is left out.
        if (self->m_frame)
            params.emplace(QStringLiteral("after"), double(*self->m_frame));
        const CallOutcome<CameraDTO> got = co_await outcomeOf(
            LinkClient::shared().call<CameraDTO>(QStringLiteral("camera.get"), params, getTimeout, cancel));
        // Must come before the test for a value: an aborted request has to end the loop quietly,
        // not show up as a problem.
        if (!self || got.cancelled || cancel.isCancelled())
            co_return;
        if (!got.value) {
            self->setProblem(got.failure.value_or(QString()));
            // Empties the rate text while the last picture stays on screen.
            self->setFps(0);
            co_await self->pause(retryPause, cancel);
            continue;
        }
        const CameraDTO reply = *got.value;
        // Taken before applyFlags() overwrites it; the test further down needs both values to
        // notice that a recording has ended.
        const bool wasRecording = self->m_recording;
        self->applyFlags(reply);
        // An unchanged number means there is nothing new to decode, but the flags above were still
        // applied.
        if (reply.frame != self->m_frame) {
            const std::optional<QByteArray> bytes = reply.jpeg.bytes();
            QImage picture;
            if (bytes)
                picture = co_await kit::decodePictureLater(*bytes, kit::PictureBounds::fromOutside(allocationLimitMB));
            // Decoding was another wait, so the model and the token are checked once more.
            if (!self || cancel.isCancelled())
                co_return;
            // m_frame moves on only with a picture that decoded. After a broken one the next
            // request still carries the old number.
            if (!picture.isNull()) {
                const double now = self->steadyNow();
                stamps.append(now);
                // With now at 10.0, a stamp of 7.9 goes and one of 8.0 stays. Six stamps left in
                // the two seconds give 6 * 0.5 = 3 fps; the factor below is 1 / rateWindow and has
                // to change with it.
                stamps.removeIf([now](double stamp) { return now - stamp > rateWindow; });
                self->m_picture = picture;
                self->m_frame = reply.frame;
                // A child of the loop's token, so that leaving the screen ends the wait for the
                // drawing as well.
                if (self->m_viewDraws)
                    self->m_undrawn = cancel.child();
                emit self->pictureChanged();
                emit self->rateTextChanged();
                self->setFps(double(stamps.size()) * 0.5);
            }
        }
        self->clearProblem();
        const double now = self->steadyNow();
        if (now - lastEventsRead > eventsEvery || (wasRecording && !self->m_recording)) {
            // Noted when the reading is started, not when it is answered; otherwise a slow answer
            // would make each following frame ask for another.
            lastEventsRead = now;
            rereadEvents(self, events, cancel);
        }
    }
}

QCoro::Task<void> CameraScreenModel::rereadEvents(QPointer<CameraScreenModel> self,
                                                  std::shared_ptr<EventsReading> reading, CancelToken cancel)
{
    // One reading at a time: one due meanwhile follows it, as what it asks for (the clip of a
    // recording that just ended) may be newer than what the reading under way will bring.
    if (reading->out) {
        reading->again = true;
        co_return;
    }
    reading->out = true;
    do {
        // Lowered before the wait, so that a request made during this reading is still seen by the
        // loop's test.
        reading->again = false;
        co_await readEvents(self, cancel);
    } while (self && reading->again && !cancel.isCancelled());
    reading->out = false;
}

void CameraScreenModel::applyFlags(const CameraDTO &reply)
{
    // A flag missing from the reply counts as off.
    const bool alarm = reply.alarm.value_or(false);
    const bool recording = reply.recording.value_or(false);
    if (reply.armed == m_armed && alarm == m_alarm && recording == m_recording)
        return;
    // All three fields are set before flagsChanged goes out, so its listeners never see a mix of
    // old and new. setArmed() only tells of the note.
    m_alarm = alarm;
    m_recording = recording;
    setArmed(reply.armed);
    emit flagsChanged();
}

void CameraScreenModel::loadEvents()
{
    // A token of its own that nobody cancels: this reading is not tied to the loop and ends by its
    // answer or its time-out.
    readEvents(this, CancelToken());
}

QCoro::Task<void> CameraScreenModel::readEvents(QPointer<CameraScreenModel> self, CancelToken cancel)
{
    const CallOutcome<std::optional<CameraEventsDTO>> got = co_await outcomeOf(
        LinkClient::shared().call<std::optional<CameraEventsDTO>>(QStringLiteral("camera.events"), JSONObject(),
                                                                  eventsTimeout, cancel));
    // The outer test says the call succeeded, the inner one that the answer held a record.
    if (self && got.value && *got.value)
        self->setEvents(**got.value);
}

void CameraScreenModel::setEvents(const CameraEventsDTO &record)
{
    emit recordCame();
    m_events->setRowsMade(record.events);
    // The event record carries the armed flag too, but neither alarm nor recording, so only this
    // one is compared.
    if (record.armed != m_armed) {
        setArmed(record.armed);
        emit flagsChanged();
    }
}

bool CameraScreenModel::openEvent(int row)
{
    if (row < 0 || row >= eventList().size())
        return false;
    // The old sheet is deleted later, as views may be bound to it until sheetChanged reaches them.
    // The new one is filled before that signal, so they never meet an empty sheet.
    if (m_sheet) {
        m_sheet->close();
        m_sheet->deleteLater();
    }
    m_sheet = new CameraEventSheetModel(this);
    m_sheet->show(eventList().at(row));
    emit sheetChanged();
    return true;
}

void CameraScreenModel::frameDrawn()
{
    m_viewDraws = true;
    if (!m_undrawn)
        return;
    // The copy keeps the token usable after the reset. Cancelling comes last because it may wake
    // watch(), which works on m_undrawn itself.
    const CancelToken drawn = *m_undrawn;
    m_undrawn.reset();
    drawn.cancel();
}

void CameraScreenModel::askForPhotosAgain()
{
    // Raised before the signal, so that a cell reading it in response gets a new number and asks
    // for its photo again.
    ++m_photosRevision;
    emit photosChanged();
}

QImage CameraScreenModel::photo(int row, QSize box)
{
    if (row < 0 || row >= eventList().size())
        return {};
    return m_photos->photo(row, eventList().at(row).thumb, box);
}

void CameraScreenModel::act(const QString &action)
{
    if (m_busy)
        return;
    // Set before the task starts, so a second tap finds it; actTask() lowers it on each path where
    // the model still exists.
    setBusy(true);
    actTask(this, action);
}

QCoro::Task<void> CameraScreenModel::actTask(QPointer<CameraScreenModel> self, QString action)
{
    JSONObject params;
    params.emplace(QStringLiteral("action"), action);
    const CallOutcome<QString> done = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("camera.do"), params, doTimeout));
    // Comes before the check of self on purpose: the person feels how the action ended even after
    // the screen has gone.
    if (!done.cancelled)
        platform::Haptics::shared().notify(done.failure ? platform::Haptics::Notice::Warning
                                                        : platform::Haptics::Notice::Success);
    if (!self)
        co_return;
    if (done.failure) {
        self->setProblem(*done.failure);
    } else if (!done.cancelled) {
        // Shows the result at once instead of waiting for the next frame reply, which then
        // overwrites these flags with the camera's own. A failed action leaves them as they were.
        if (action == u"arm" || action == u"disarm") {
            self->setArmed(action == u"arm");
        } else if (action == u"alarm.on" || action == u"alarm.off") {
            self->m_alarm = action == u"alarm.on";
        } else if (action == u"record") {
            self->m_recording = true;
        }
        emit self->flagsChanged();
        self->clearProblem();
    }
    self->setBusy(false);
}

QString CameraScreenModel::rateText() const
{
    // Written as a negated comparison so that a rate which is not a number gives an empty text as
    // well.
    if (m_picture.isNull() || !(m_fps > 0))
        return {};
    return QStringLiteral("LIVE · ") + Number::whole(m_fps) + QStringLiteral(" fps");
}

QString CameraScreenModel::eventsTrailing() const
{
    const int count = m_events->rowCount();
    return count > 0 ? QString::number(count) + QStringLiteral(" recent") : QString();
}

QString CameraScreenModel::armNote() const
{
    if (m_armed)
        return QStringLiteral("Watching for movement. Each time something moves, a photo and a short clip are saved "
                              "on the ")
            + Words::computer() + QStringLiteral(".");
    return QStringLiteral("Disarmed: you can still look, listen and record, but nothing is saved by itself.");
}

QString CameraScreenModel::alarmQuestion()
{
    return QStringLiteral("Sound the alarm on the ") + Words::computer() + QStringLiteral("?");
}

QString CameraScreenModel::controlsNote()
{
    return QStringLiteral("Hold Talk to speak through the ") + Words::computer()
        + QStringLiteral("'s speakers. Record saves a 30 second clip now, armed or not.");
}

QString CameraScreenModel::alertsNote() const
{
    const CameraAlerts &alerts = CameraAlerts::shared();
    if (!alerts.isOn())
        return {};
    // Uses the same test that the alertsNoteWarns property exposes, so the wording and its warning
    // look cannot disagree.
    if (alertsNoteWarns())
        return QStringLiteral("Notifications are off for Kestrel. Turn them on in Settings, Notifications, Kestrel.");
    return QStringLiteral("Comes straight away while the app is open or near the ") + Words::computer()
        + QStringLiteral(". Away from home with the app closed, iOS decides when it may check, so a notice can be "
                         "late.");
}

bool CameraScreenModel::alertsNoteWarns() const
{
    const CameraAlerts &alerts = CameraAlerts::shared();
    return alerts.isOn() && alerts.permission() == CameraAlerts::Permission::Denied;
}

void CameraScreenModel::toggleListening()
{
    CameraSound &sound = CameraSound::shared();
    if (sound.isListening())
        sound.stopListening();
    else
        sound.startListening();
}

void CameraScreenModel::touchTalk()
{
    CameraSound &sound = CameraSound::shared();
    // This is called for each change of the touch, so without the test a moving finger would tick
    // again and again while talking.
    if (sound.isTalking())
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    sound.startTalking();
}

void CameraScreenModel::endTalk()
{
    CameraSound::shared().stopTalking();
}

QString CameraScreenModel::eventTime(double at)
{
    // The time comes in seconds: 1700000000.25 becomes 1700000000250 ms. A value that yields no
    // whole number ends as a dash, as does an invalid date.
    const std::optional<qint64> msecs = Number::rounded(at * 1000);
    if (!msecs)
        return QStringLiteral("–");
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(*msecs);
    if (!moment.isValid())
        return QStringLiteral("–");
    return DateText::dateAndTime(moment, QLocale());
}

QString CameraScreenModel::clipLength(const QVariant &seconds)
{
    // A null variant converts to 0, which would show "0 s" for an event that has no clip.
    if (!seconds.isValid() || seconds.isNull())
        return {};
    return Number::whole(seconds.toDouble()) + QStringLiteral(" s");
}

// Tells only of the note that depends on the flag. Callers emit flagsChanged themselves, once,
// after all the flags they change are set.
void CameraScreenModel::setArmed(bool armed)
{
    if (m_armed != armed) {
        m_armed = armed;
        emit armNoteChanged();
    }
}

void CameraScreenModel::setFps(double fps)
{
    if (m_fps != fps) {
        m_fps = fps;
        emit fpsChanged();
        // The rate text is built from this number, so both signals belong to the one change.
        emit rateTextChanged();
    }
}

void CameraScreenModel::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        emit busyChanged();
    }
}
