/*
 * Plays a camera: it paints a moving yard scene for a given moment, keeps a list of events with
 * their clips, and sends and takes sound. install starts from the "camera.events" fixture and ties
 * each "camera.*" method to a member function. Callers of "camera.get" and "camera.listen" name
 * the last number they have; when that is still the current one, the answer is held and its
 * content made only on release. The timers started by pace do that releasing at a steady rate. A
 * recording ends by timer or by endRecording, and becomes an event whose clip is then fetched part
 * by part.
 */
#include "CameraArea.h"

#include "TestComputer.h"
#include "areas/TossArea.h"

#include "support/Jpeg.h"
#include "support/Wav.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace peer {

namespace {

// Samples per second, used both to make the tone and as the "rate" told with each sound reply; the
// two must agree or the tone plays at the wrong pitch.
constexpr int soundRate = 16000;

Outcome note(const QString &message)
{
    return Outcome::success(QJsonObject{{QStringLiteral("message"), message}});
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray jpegOf(const QImage &image)
{
    return testsupport::jpegOf(image, 75);
}

// The segments of each character of the stamp, as bits: top, top right, bottom right, bottom,
// bottom left, top left, middle.
int segmentsOf(QChar c)
{
    static constexpr int digits[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c.isDigit())
        return digits[c.digitValue()];
    // 0x40 is bit 6, the middle segment. Other characters light nothing, yet paintStamp still
    // moves on by a figure's width, which is how the space between date and time comes out.
    return c == u'-' ? 0x40 : 0;
}

// `text` in seven-segment figures `height` tall from `origin`, the way a camera stamps its
// pictures; colons are two dots. (Fonts need a GUI application, which the computer is not.)
void paintStamp(QPainter &p, const QString &text, QPointF origin, double height, const QColor &colour)
{
    // Figure width, stroke thickness and the length of an upright. At a height of 100 these are
    // 50, 12 and 44: the uprights run from 6 to 50 and from 50 to 94, and the middle bar from 44
    // to 56.
    const double w = height * 0.5, t = height * 0.12, half = (height - t) / 2;
    double x = origin.x();
    const double y = origin.y();
    for (const QChar c : text) {
        if (c == u':') {
            p.fillRect(QRectF(x, y + height * 0.25, t, t), colour);
            p.fillRect(QRectF(x, y + height * 0.65, t, t), colour);
            x += t * 2.5;
            continue;
        }
        const int on = segmentsOf(c);
        // The order must match the bits of segmentsOf, since entry s is painted when bit s is set.
        const QRectF segments[] = {
            {x + t, y, w - 2 * t, t},
            {x + w - t, y + t / 2, t, half},
            {x + w - t, y + height / 2, t, half},
            {x + t, y + height - t, w - 2 * t, t},
            {x, y + height / 2, t, half},
            {x, y + t / 2, t, half},
            {x + t, y + half, w - 2 * t, t},
        };
        for (int s = 0; s < 7; ++s)
            if (on & (1 << s))
                p.fillRect(segments[s], colour);
        x += w + t * 1.5;
    }
}

// A cat walking across the lawn, its legs swinging, `x` at its middle.
void paintCat(QPainter &p, double x, double ground, double size, double seconds)
{
    const QColor fur(0x2a, 0x24, 0x22);
    p.setPen(Qt::NoPen);
    p.setBrush(fur);
    // Swings up to 0.12 of the cat's size either way, about 1.4 times a second.
    const double swing = std::sin(seconds * 9) * size * 0.12;
    // The signs work out so that the outermost two legs move together and the inner two the
    // opposite way: with a swing of 5, the legs at -0.32 and 0.34 shift by 5 and those at -0.18
    // and 0.2 by -5.
    for (const double leg : {-0.32, -0.18, 0.2, 0.34}) {
        const double step = (leg < 0 ? swing : -swing) * (leg == -0.18 || leg == 0.34 ? -1 : 1);
        p.drawRect(QRectF(x + leg * size + step, ground - size * 0.32, size * 0.07, size * 0.32));
    }
    p.drawEllipse(QRectF(x - size * 0.42, ground - size * 0.62, size * 0.84, size * 0.38));
    p.drawEllipse(QPointF(x + size * 0.46, ground - size * 0.7), size * 0.17, size * 0.15);
    QPolygonF ears;
    ears << QPointF(x + size * 0.36, ground - size * 0.78) << QPointF(x + size * 0.4, ground - size * 0.95)
         << QPointF(x + size * 0.47, ground - size * 0.82) << QPointF(x + size * 0.5, ground - size * 0.96)
         << QPointF(x + size * 0.58, ground - size * 0.76);
    p.drawPolygon(ears);
    QPainterPath tail;
    tail.moveTo(x - size * 0.4, ground - size * 0.52);
    // swing / size lies between -0.12 and 0.12, so the tip of the tail moves between 0.78 and 1.02
    // of the size above the ground, in step with the legs.
    tail.quadTo(x - size * 0.75, ground - size * 0.5, x - size * 0.68, ground - size * (0.9 + swing / size));
    // The tail is a stroked line, so brush and pen change places for it and are set back for the
    // eye.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(fur, size * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xd8, 0x4a));
    p.drawEllipse(QPointF(x + size * 0.52, ground - size * 0.72), size * 0.025, size * 0.025);
}

// The yard seen from the back door: sky, hedge, the house's wall and lit window, a tree that
// sways, the lawn with its path, and the cat.
void paintYard(QPainter &p, QSizeF size, double seconds)
{
    // Everything is placed as a share of width and height, so the scene looks alike at any frame
    // size, and it is painted from back to front. Movement depends on the seconds alone, so the
    // same moment gives the same scene.
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, 0, h * 0.45);
    sky.setColorAt(0, QColor(0x1b, 0x2a, 0x4a));
    sky.setColorAt(1, QColor(0x6d, 0x7f, 0x9c));
    p.fillRect(QRectF(0, 0, w, h * 0.45), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x3d, 0x2a));
    // The centres are an eighth of the width apart and each bump is 0.16 of it wide, so neighbours
    // overlap into one hedge.
    for (int bump = 0; bump < 9; ++bump)
        p.drawEllipse(QPointF(w * (bump / 8.0), h * 0.42), w * 0.08, h * 0.07);
    p.fillRect(QRectF(0, h * 0.42, w, h * 0.08), QColor(0x23, 0x3d, 0x2a));

    QLinearGradient lawn(0, h * 0.5, 0, h);
    lawn.setColorAt(0, QColor(0x3f, 0x6b, 0x3a));
    lawn.setColorAt(1, QColor(0x2c, 0x4f, 0x29));
    p.fillRect(QRectF(0, h * 0.5, w, h * 0.5), lawn);
    QPolygonF path;
    path << QPointF(w * 0.86, h * 0.62) << QPointF(w * 0.95, h * 0.62) << QPointF(w * 1.05, h) << QPointF(w * 0.6, h);
    p.setBrush(QColor(0x8a, 0x84, 0x7a));
    p.drawPolygon(path);

    p.fillRect(QRectF(w * 0.64, h * 0.1, w * 0.36, h * 0.52), QColor(0xc9, 0xb8, 0x9a));
    p.fillRect(QRectF(w * 0.7, h * 0.2, w * 0.12, h * 0.14), QColor(0xf2, 0xc9, 0x6b));
    p.fillRect(QRectF(w * 0.755, h * 0.2, w * 0.01, h * 0.14), QColor(0x5a, 0x4a, 0x3a));
    p.fillRect(QRectF(w * 0.86, h * 0.3, w * 0.09, h * 0.32), QColor(0x5a, 0x3a, 0x2a));

    // The two side crowns move 1.3 times as far as the middle one, so the tree does not shift as
    // one stiff piece.
    const double sway = std::sin(seconds * 0.8) * w * 0.006;
    p.fillRect(QRectF(w * 0.14, h * 0.3, w * 0.03, h * 0.3), QColor(0x4a, 0x35, 0x26));
    p.setBrush(QColor(0x2f, 0x55, 0x2c));
    p.drawEllipse(QPointF(w * 0.155 + sway, h * 0.26), w * 0.1, h * 0.12);
    p.drawEllipse(QPointF(w * 0.11 + sway * 1.3, h * 0.31), w * 0.07, h * 0.08);
    p.drawEllipse(QPointF(w * 0.2 + sway * 1.3, h * 0.32), w * 0.07, h * 0.08);

    // The cat covers 0.09 of the width each second over a span of 1.3 widths, so it crosses in
    // about 14.4 seconds. Taking off 0.15 widths makes it start left of the picture and go on past
    // the right edge before it begins again.
    const double span = w * 1.3, walked = std::fmod(seconds * w * 0.09, span);
    paintCat(p, walked - w * 0.15, h * 0.82, h * 0.2, seconds);

    // Clear out to 0.42 of the width from the middle, then darker towards the corners. It goes on
    // last so that it shades the cat and the house as well.
    QRadialGradient vignette(w / 2, h / 2, w * 0.7);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(QRectF(0, 0, w, h), vignette);
}

} // namespace

QByteArray CameraArea::frameJpeg(const QDateTime &at) const
{
    return jpegOf(frameImage(at));
}

QImage CameraArea::frameImage(const QDateTime &at) const
{
    // A new QImage has unset pixels; the picture relies on the sky, hedge and lawn fills of
    // paintYard to cover its full height.
    QImage image(frameSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintYard(painter, QSizeF(frameSize), double(at.toMSecsSinceEpoch()) / 1000);
    const double stamp = frameSize.height() * 0.045;
    // The C locale keeps the format the same on every machine, and it yields just the digits,
    // dashes, colons and space that paintStamp can set.
    const QString text = QLocale::c().toString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A dark copy 1.5 pixels down and to the right comes first, so the white figures stay readable
    // on a bright background.
    paintStamp(painter, text, QPointF(stamp + 1.5, stamp + 1.5), stamp, QColor(0, 0, 0, 160));
    paintStamp(painter, text, QPointF(stamp, stamp), stamp, Qt::white);
    if (recording) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe0, 0x30, 0x30));
        painter.drawEllipse(QPointF(frameSize.width() - stamp * 1.5, stamp * 1.5), stamp * 0.45, stamp * 0.45);
    }
    painter.end();
    return image;
}

// Because the second holds whole periods, nextSound can join its end to its start without a click.
QByteArray CameraArea::tone()
{
    // A second of 440 Hz is 440 whole periods. The WAV file's samples follow its 44-byte head.
    return testsupport::wavTone(1000, 440, soundRate).mid(44);
}

void CameraArea::install(TestComputer &computer)
{
    m_computer = &computer;
    const QJsonObject start = computer.fixture(QStringLiteral("camera.events")).value_or(QJsonValue()).toObject();
    armed = start.value(u"armed").toBool();
    events = start.value(u"events").toArray();
    // Events with a clip get bytes made up to the length the fixture tells, so "camera.clip" can
    // serve them. Events without "clipSeconds" get no entry, and asking for their clip is refused.
    for (const QJsonValue &event : std::as_const(events)) {
        const QJsonObject fields = event.toObject();
        if (fields.contains(u"clipSeconds"))
            clips.insert(fields.value(u"id").toString(), TossArea::pattern(0, fields.value(u"clipBytes").toInteger()));
    }
    recordedClip = TossArea::pattern(0, 250000);

    // These connections have no context object, so they last as long as their timers, which are
    // members of this area.
    m_recordingEnd.setSingleShot(true);
    QObject::connect(&m_recordingEnd, &QTimer::timeout, [this] { endRecording(); });
    m_alarmEnd.setSingleShot(true);
    QObject::connect(&m_alarmEnd, &QTimer::timeout, [this] { alarm = false; });
    // Each tick lets the waiting calls go, and their answers are made at that moment. With nothing
    // held, a tick sends nothing.
    QObject::connect(&m_frames, &QTimer::timeout, [this] { m_computer->release(QStringLiteral("camera.get")); });
    QObject::connect(&m_sound, &QTimer::timeout, [this] { m_computer->release(QStringLiteral("camera.listen")); });

    computer.handle(QStringLiteral("camera.get"), [this](const Call &call) { return get(call); });
    computer.handle(QStringLiteral("camera.do"), [this](const Call &call) { return act(call); });
    computer.handle(QStringLiteral("camera.events"), [this](const Call &call) { return eventsSince(call); });
    computer.handle(QStringLiteral("camera.clip"), [this](const Call &call) { return clipPart(call); });
    computer.handle(QStringLiteral("camera.listen"), [this](const Call &call) { return listen(call); });
    computer.handle(QStringLiteral("camera.talk"), [this](const Call &call) { return talk(call); });
}

QJsonObject CameraArea::state(bool withFrame)
{
    // jpegText, when set, is sent as it stands in place of the painted picture's base64, so it
    // need not be a readable picture.
    QJsonObject reply{{QStringLiteral("jpeg"), jpegText.value_or(base64(m_jpeg))},
                      {QStringLiteral("armed"), armed},
                      {QStringLiteral("alarm"), alarm},
                      {QStringLiteral("recording"), recording}};
    if (withFrame)
        reply.insert(QStringLiteral("frame"), frame);
    return reply;
}

// Unnumbered, each call paints a new picture. Numbered, a call without "after" gets frame 1 at the
// start, a call with "after" 1 is then held, and its release paints and sends frame 2. An "after"
// that is not the current frame is answered at once with the current picture, not a new one.
Outcome CameraArea::get(const Call &call)
{
    const auto drawn = [this] {
        m_jpeg = frameJpeg(QDateTime::currentDateTime());
        return m_jpeg;
    };
    if (!numbered) {
        drawn();
        return Outcome::success(state(false));
    }
    const QJsonValue after = call.params.value(u"after");
    // Before the first frame there is nothing to wait for, so "after" 0 is answered directly
    // instead of being held.
    if (frame > 0 && after.isDouble() && after.toDouble() == double(frame)) {
        // Painting and counting happen on release, so the picture shows the moment it is sent.
        // Each held call counts a frame of its own: two calls waiting after 1 get 2 and 3.
        return Outcome::heldUntilRelease([this, drawn] {
            drawn();
            ++frame;
            return Outcome::success(state(true));
        });
    }
    if (frame == 0)
        frame = 1;
    if (m_jpeg.isEmpty())
        drawn();
    return Outcome::success(state(true));
}

Outcome CameraArea::act(const Call &call)
{
    const QString action = call.params.value(u"action").toString();
    if (action == u"arm" || action == u"disarm") {
        armed = action == u"arm";
        return note(armed ? QStringLiteral("Armed.") : QStringLiteral("Disarmed."));
    }
    if (action == u"alarm.on" || action == u"alarm.off") {
        alarm = action == u"alarm.on";
        // Starting a running timer begins its time again, so a repeated "alarm.on" makes the alarm
        // last longer. "alarm.off" stops the timer, or it would cut short a later alarm.
        if (alarm)
            m_alarmEnd.start(alarmLength);
        else
            m_alarmEnd.stop();
        return note(alarm ? QStringLiteral("The alarm is sounding.") : QStringLiteral("The alarm is off."));
    }
    if (action == u"record") {
        // A second request leaves the start time and the timer of the running recording alone.
        if (recording)
            return note(QStringLiteral("Already recording."));
        recording = true;
        m_recordingSince = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        m_recordingEnd.start(recordingLength);
        return note(QStringLiteral("Recording."));
    }
    return Outcome::refusal(QStringLiteral("The camera doesn't know that action."));
}

void CameraArea::endRecording()
{
    // Lets this be called by the timer or by hand, in either order, with one event saved for each
    // recording.
    if (!recording)
        return;
    // Cleared before the event is saved, because frameImage would otherwise put the red recording
    // mark on the event's photo.
    recording = false;
    m_recordingEnd.stop();
    // The event is dated at the start of the recording, and its length is taken from
    // recordingLength, not from the time that really passed.
    saveEvent(m_recordingSince, recordedClip, double(recordingLength.count()) / 1000);
}

// Adds an event dated `at`, in seconds since 1970, and returns it as stored. Without a clip, both
// clip members are left out and clipSeconds is ignored.
QJsonObject CameraArea::saveEvent(double at, std::optional<QByteArray> clip, double clipSeconds)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(at * 1000)));
    // The counter keeps events of the same second apart. At 08:00:00 on 31 December 2025, with the
    // counter reaching 3, the id is "ev-20251231-080000-3".
    const QString id = QStringLiteral("ev-") + QLocale::c().toString(when, QStringLiteral("yyyyMMdd-HHmmss")) + u'-'
        + QString::number(++m_saved);
    const QImage photo = frameImage(when).scaled(frameSize / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QJsonObject event{{QStringLiteral("id"), id},
                      {QStringLiteral("at"), at},
                      {QStringLiteral("thumb"), base64(jpegOf(photo))}};
    if (clip) {
        event.insert(QStringLiteral("clipSeconds"), clipSeconds);
        // Taken from the very bytes stored under this id, so it agrees with what clipPart cuts up.
        event.insert(QStringLiteral("clipBytes"), qint64(clip->size()));
        clips.insert(id, *clip);
    }
    // The list runs from the last saved to the first; `at` plays no part in the order.
    events.prepend(event);
    return event;
}

Outcome CameraArea::eventsSince(const Call &call) const
{
    if (answersNull)
        return Outcome::success(QJsonValue());
    const QJsonValue since = call.params.value(u"since");
    QJsonArray after;
    // Strictly later, so a caller can pass the time of the newest event it has without getting it
    // again: since 100, an event at 100 is left out and one at 100.5 is sent. Without a number in
    // "since", or with filtersSince off, the full list goes out.
    for (const QJsonValue &event : events)
        if (!filtersSince || !since.isDouble() || event.toObject().value(u"at").toDouble() > since.toDouble())
            after.append(event);
    return Outcome::success(QJsonObject{{QStringLiteral("armed"), armed}, {QStringLiteral("events"), after}});
}

qint64 CameraArea::partSize(int index) const
{
    // Past the end of the list the last size repeats: sizes of 100 and 50 mean parts of 100, 50,
    // 50 and so on. The default is worked out on each call, so last() needs the check for an empty
    // list.
    return partSizes.value(index, partSizes.isEmpty() ? 0 : partSizes.last());
}

Outcome CameraArea::clipPart(const Call &call) const
{
    const auto clip = clips.constFind(call.params.value(u"id").toString());
    // A missing or non-numeric offset becomes -1, which is refused below along with fractions.
    const double offset = call.params.value(u"offset").toDouble(-1);
    if (clip == clips.constEnd())
        return Outcome::refusal(QStringLiteral("That clip isn't on this computer any more."));
    if (offset < 0 || offset != std::floor(offset))
        return Outcome::refusal(QStringLiteral("That isn't a place in the clip."));
    int index = 0; // of the part the offset lies in
    // With sizes of 100 and 50, offset 120 lies in part 1, and offset 100 does too, since a
    // boundary belongs to the part after it. A size of 0 ends the search, which would otherwise
    // never move on.
    for (qint64 start = 0; partSize(index) > 0 && start + partSize(index) <= qint64(offset); ++index)
        start += partSize(index);
    // The data starts at the offset itself, not at the start of its part, and is shorter at the
    // end of the clip. A part listed in emptyParts carries no data even in the middle.
    const QByteArray data = emptyParts.contains(index) ? QByteArray() : clip->mid(qint64(offset), partSize(index));
    const qint64 size = clip->size();
    // The last case tells a total that grows as the clip is read, one part ahead of the data sent.
    // For a clip of 250 bytes in parts of 100 and then 50, offset 0 tells 150, offset 100 tells
    // 200 and offset 150 tells the full 250.
    const qint64 told = total == Total::Whole ? size
        : total == Total::Zero                ? 0
                                              : std::min(size, qint64(offset) + data.size() + partSize(index + 1));
    return Outcome::success(QJsonObject{{QStringLiteral("data"), base64(data)}, {QStringLiteral("total"), told}});
}

Outcome CameraArea::listen(const Call &call)
{
    const QJsonValue after = call.params.value(u"after");
    // The caller already has the latest sound, so it waits. The next piece is made on release, and
    // takes its number and its place in the tone then.
    if (after.isDouble() && after.toDouble() == double(seq))
        return Outcome::heldUntilRelease([this] { return Outcome::success(nextSound()); });
    return Outcome::success(nextSound());
}

// Makes one reply of sound, with a chunk for each entry of chunkSizes, and moves both the number
// and the place in the tone forward. The place carries over between chunks and replies, so played
// one after another they form an unbroken tone.
QJsonObject CameraArea::nextSound()
{
    static const QByteArray looped = tone();
    QJsonArray chunks;
    for (const qsizetype size : std::as_const(chunkSizes)) {
        QByteArray chunk;
        while (chunk.size() < size) {
            // Takes no more than is left of the loop, then goes on from its start: 10 bytes before
            // the end, a chunk of 30 takes 10, wraps to 0 and takes 20.
            const qsizetype piece = std::min(size - chunk.size(), looped.size() - m_toneAt);
            chunk += looped.mid(m_toneAt, piece);
            m_toneAt = (m_toneAt + piece) % looped.size();
        }
        chunks.append(base64(chunk));
    }
    return {{QStringLiteral("seq"), ++seq}, {QStringLiteral("rate"), soundRate}, {QStringLiteral("chunks"), chunks}};
}

Outcome CameraArea::talk(const Call &call)
{
    // Strict decoding refuses text with stray characters. toLatin1 turns characters it cannot hold
    // into question marks, which are not base64 either.
    const auto decoded = QByteArray::fromBase64Encoding(call.params.value(u"pcm").toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A missing "pcm" reads as an empty string, which decodes without error, so the type has to be
    // checked as well. A real empty string is accepted and kept as an empty talk.
    if (!decoded || !call.params.value(u"pcm").isString())
        return Outcome::refusal(QStringLiteral("That sound couldn't be read."));
    talks.append(*decoded);
    return note(QStringLiteral("Played."));
}

// Both timers stop first, so a length of 0 turns that stream's releases off, and its held answers
// then wait until something else releases them. A new call replaces both earlier rates.
void CameraArea::pace(std::chrono::milliseconds frames, std::chrono::milliseconds sound)
{
    m_frames.stop();
    m_sound.stop();
    if (frames.count() > 0)
        m_frames.start(frames);
    if (sound.count() > 0)
        m_sound.start(sound);
}

} // namespace peer
