#pragma once

#include "Area.h"
#include "TestComputer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>

namespace peer {

// The computer's pointer and keyboard: "pad.move", "pad.scroll", "pad.click", "pad.button",
// "pad.key" and "screen.do", logged in the order they arrived with their parameters, each
// answered with a note unless an outcome was queued for it. "screen.get" answers a JPEG of a
// desktop drawn with its pointer where the last click put it (pad moves move it too), or one of
// the broken pictures a computer might send.
class PointerArea : public Area
{
public:
    enum class Picture {
        Desktop,     // the JPEG as strict base64
        LineBreak,   // the same base64 with a line break in it
        NotAPicture, // strict base64 of bytes that are no picture
        Huge,        // a JPEG whose header declares 60000 × 60000
        CutShort,    // the JPEG cut half-way through its scan data, as a dropped transfer leaves it
    };

    QSize screenSize{1280, 800};
    QPoint pointer{640, 400};
    Picture picture = Picture::Desktop;
    // Told of each text typed and key pressed, as "typed hello" or "key return": "screen.do"
    // with "type" or "key", and "pad.key" as the key goes down.
    std::function<void(const QString &)> typed;

    // The desktop as JPEG bytes, its pointer at `pointer`.
    QByteArray desktopJpeg() const;
    // What "screen.get" puts in "jpeg" for `picture`.
    QString screenText() const;

    static inline const QList<QString> methods = {QStringLiteral("pad.move"),  QStringLiteral("pad.scroll"),
                                                  QStringLiteral("pad.click"), QStringLiteral("pad.button"),
                                                  QStringLiteral("pad.key"),   QStringLiteral("screen.do")};

    void install(TestComputer &computer) override;

    // Every call's answer waits `ms` (all of the computer's methods meet it).
    void setLatency(int ms);
    // The next call of `method` is logged and answered with `outcome`.
    void answerNext(const QString &method, Outcome outcome);

    const QList<Call> &calls() const { return m_calls; }
    // "pad.move 2 0", "pad.click left 1", "pad.button up", "pad.key w down",
    // "screen.do type hi": one line per call, for comparing sequences.
    QList<QString> lines() const;
    void clear() { m_calls.clear(); }

private:
    // Where a click or a pad move leaves the pointer.
    void follow(const Call &call);
    // Tells `typed` of a text or a key in the call.
    void tell(const Call &call) const;

    TestComputer *m_computer = nullptr;
    QList<Call> m_calls;
    QHash<QString, std::deque<Outcome>> m_next;
};

} // namespace peer
