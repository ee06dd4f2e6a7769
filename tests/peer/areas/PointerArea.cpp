/*
 * Acts as a computer's screen and pointer: it draws a desktop for "screen.get" and takes the pad
 * and screen calls named in `methods`. Each of those calls is logged, moves the pointer if it
 * should, is reported to `typed`, and then gets the next queued outcome or a plain OK. The picture
 * is drawn anew for each request from the current pointer, so a move shows in the next one.
 * `picture` swaps in damaged variants of that image, and install() must run before setLatency(),
 * which uses the computer stored there.
 */
#include "PointerArea.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace peer {

namespace {

// The shortest text that reads back as the same number: 3 gives "3", 1.5 gives "1.5", and a
// missing value "0".
QString number(const QJsonObject &params, const char *name)
{
    return QString::number(params.value(QLatin1String(name)).toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString upDown(const QJsonObject &params)
{
    return params.value(u"down").toBool() ? QStringLiteral("down") : QStringLiteral("up");
}

// One call as text for tests to compare, such as "pad.move 3 -1.5". Methods without a branch of
// their own show action and text, so a "screen.do" click without text ends in a blank.
QString line(const Call &call)
{
    const QJsonObject &p = call.params;
    QString details;
    if (call.method == u"pad.move" || call.method == u"pad.scroll")
        details = number(p, "dx") + u' ' + number(p, "dy");
    else if (call.method == u"pad.click")
        details = p.value(u"button").toString() + u' ' + number(p, "count");
    else if (call.method == u"pad.button")
        details = upDown(p);
    else if (call.method == u"pad.key")
        details = p.value(u"key").toString() + u' ' + upDown(p);
    else
        details = p.value(u"action").toString() + u' ' + p.value(u"text").toString();
    return call.method + u' ' + details;
}

// The desktop's windows and dock, in fractions of the screen.
void paintDesktop(QPainter &p, QSize size)
{
    // Windows and dock scale with the screen, but title bars, dots and corner radii are fixed
    // pixels.
    const double w = size.width(), h = size.height();
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(0x1d, 0x3b, 0x6e));
    sky.setColorAt(1, QColor(0x7a, 0x4f, 0x9a));
    p.fillRect(QRectF(0, 0, w, h), sky);
    p.fillRect(QRectF(0, 0, w, h * 0.035), QColor(255, 255, 255, 200));
    const QRectF windows[] = {{w * 0.08, h * 0.12, w * 0.5, h * 0.55}, {w * 0.45, h * 0.3, w * 0.45, h * 0.45}};
    const QColor bodies[] = {QColor(0xf4, 0xf4, 0xf6), QColor(0x2b, 0x2d, 0x33)};
    for (int i = 0; i < 2; ++i) {
        QPainterPath shape;
        shape.addRoundedRect(windows[i], 12, 12);
        p.fillPath(shape, bodies[i]);
        p.fillRect(QRectF(windows[i].x(), windows[i].y(), windows[i].width(), 28), QColor(0xd8, 0xd8, 0xdc));
        p.setPen(Qt::NoPen);
        for (int dot = 0; dot < 3; ++dot) {
            p.setBrush(QColor::fromHsv(dot * 40, 200, 230));
            p.drawEllipse(QPointF(windows[i].x() + 16 + dot * 18, windows[i].y() + 14), 5, 5);
        }
        for (int line = 0; line < 6; ++line)
            p.fillRect(QRectF(windows[i].x() + 24, windows[i].y() + 52 + line * 26,
                              windows[i].width() * (0.7 - line * 0.07), 10),
                       i == 0 ? QColor(0xb0, 0xb4, 0xbc) : QColor(0x5a, 0x9e, 0x6f));
    }
    QPainterPath dock;
    dock.addRoundedRect(QRectF(w * 0.3, h * 0.9, w * 0.4, h * 0.075), 16, 16);
    p.fillPath(dock, QColor(255, 255, 255, 90));
    for (int icon = 0; icon < 7; ++icon) {
        QPainterPath tile;
        const double side = h * 0.055;
        // Seven icons share the dock's width less a margin: on a screen 1400 wide the dock starts
        // at 420, the first icon at 441, and each next one 74 further on.
        tile.addRoundedRect(QRectF(w * 0.315 + icon * (w * 0.4 - w * 0.03) / 7, h * 0.91, side, side), 10, 10);
        p.fillPath(tile, QColor::fromHsv(icon * 50, 160, 240));
    }
}

void paintPointer(QPainter &p, QPoint at)
{
    // The tip is the first corner, at 0,0, so it lands exactly on the pointer's position.
    const QPointF arrow[] = {{0, 0}, {0, 26}, {7, 20}, {12, 31}, {17, 29}, {12, 18}, {21, 18}};
    QPolygonF shape;
    for (const QPointF &corner : arrow)
        shape << corner + at;
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::black);
    p.drawPolygon(shape);
}

// The baseline or progressive frame header holds height and width as big-endian 16-bit numbers.
QByteArray declaringSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // Starts after the two-byte start marker. From the frame marker, two bytes of length and one
    // of precision come before the height at 5 and the width at 7, hence the bound of i + 8. 60000
    // is 0xEA60 and is written as EA, 60. Only the first header is changed, and the picture data
    // stays as it was.
    for (qsizetype i = 2; i + 8 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// The bytes up to half-way between the start of the scan (its SOS marker) and the end.
QByteArray cutInScan(const QByteArray &jpeg)
{
    // With the scan at byte 600 of 10600, 5600 bytes remain: the headers are whole, and the
    // picture data stops half-way.
    const qsizetype scan = jpeg.indexOf(QByteArrayView("\xFF\xDA", 2));
    return jpeg.first(scan + (jpeg.size() - scan) / 2);
}

} // namespace

QByteArray PointerArea::desktopJpeg() const
{
    // The new image holds undefined pixels until the sky covers all of it.
    QImage image(screenSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDesktop(painter, screenSize);
    paintPointer(painter, pointer);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

QString PointerArea::screenText() const
{
    switch (picture) {
    case Picture::Desktop:
        break;
    case Picture::LineBreak: {
        QString text = QString::fromLatin1(desktopJpeg().toBase64());
        // toBase64() writes no line breaks; this puts one after 76 characters, where MIME wraps
        // its lines.
        text.insert(76, u'\n');
        return text;
    }
    case Picture::NotAPicture:
        return QString::fromLatin1(QByteArray("no picture here, only text").toBase64());
    case Picture::Huge:
        // The header claims 3.6 billion pixels, about 14 GB at four bytes each, though the data is
        // only a small desktop.
        return QString::fromLatin1(declaringSize(desktopJpeg(), 60000, 60000).toBase64());
    case Picture::CutShort:
        return QString::fromLatin1(cutInScan(desktopJpeg()).toBase64());
    }
    return QString::fromLatin1(desktopJpeg().toBase64());
}

void PointerArea::install(TestComputer &computer)
{
    m_computer = &computer;
    computer.handle(QStringLiteral("screen.get"), [this](const Call &) {
        return Outcome::success(QJsonObject{{QStringLiteral("jpeg"), screenText()}});
    });
    for (const QString &method : methods)
        computer.handle(method, [this, method](const Call &call) {
            // The call is logged and followed before the outcome is chosen, so one answered with a
            // queued refusal still moves the pointer.
            m_calls.append(call);
            follow(call);
            tell(call);
            auto queued = m_next.find(method);
            // A used-up queue stays in the map, hence the test for empty. The outcome is copied
            // out first, because pop_front() destroys the front element.
            if (queued != m_next.end() && !queued->empty()) {
                Outcome outcome = queued->front();
                queued->pop_front();
                return outcome;
            }
            return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("OK")}});
        });
}

void PointerArea::follow(const Call &call)
{
    // "screen.do" sets the position and "pad.move" shifts it. Each shift is rounded by itself, so
    // repeated moves of 0.4 don't add up to anything.
    const QJsonObject &p = call.params;
    if (call.method == u"screen.do" && p.contains(u"x") && p.contains(u"y"))
        pointer = QPoint(p.value(u"x").toInt(), p.value(u"y").toInt());
    else if (call.method == u"pad.move")
        pointer += QPoint(qRound(p.value(u"dx").toDouble()), qRound(p.value(u"dy").toDouble()));
    // Distance past an edge is lost: from x 5, a dx of -20 gives 0, and a following 3 gives 3.
    pointer = QPoint(std::clamp(pointer.x(), 0, screenSize.width()), std::clamp(pointer.y(), 0, screenSize.height()));
}

void PointerArea::tell(const Call &call) const
{
    // Without a listener there is nothing to do. Of the pad's keys only the press is told, so a
    // press and its release count once.
    if (!typed)
        return;
    const QJsonObject &p = call.params;
    const QString action = p.value(u"action").toString();
    if (call.method == u"screen.do" && action == u"type")
        typed(QStringLiteral("typed ") + p.value(u"text").toString());
    else if (call.method == u"screen.do" && action == u"key")
        typed(QStringLiteral("key ") + p.value(u"text").toString());
    else if (call.method == u"pad.key" && p.value(u"down").toBool())
        typed(QStringLiteral("key ") + p.value(u"key").toString());
}

void PointerArea::setLatency(int ms)
{
    m_computer->fault(QString(), Fault::delay(ms), -1);
}

void PointerArea::answerNext(const QString &method, Outcome outcome)
{
    // Outcomes queue up per method and are used first in, first out. Only handlers registered from
    // `methods` look here.
    m_next[method].push_back(std::move(outcome));
}

QList<QString> PointerArea::lines() const
{
    QList<QString> list;
    for (const Call &call : m_calls)
        list.append(line(call));
    return list;
}

} // namespace peer
