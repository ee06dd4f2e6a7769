#pragma once

#include "TestComputer.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>

namespace peer {

// The computer's pointer and keyboard: "pad.move", "pad.scroll", "pad.click", "pad.button",
// "pad.key" and "screen.do", logged in the order they arrived with their parameters, each
// answered with a note unless an outcome was queued for it. Installed on a computer that must
// outlive it.
class PointerArea
{
public:
    static inline const QList<QString> methods = {
        QStringLiteral("pad.move"), QStringLiteral("pad.scroll"), QStringLiteral("pad.click"),
        QStringLiteral("pad.button"), QStringLiteral("pad.key"), QStringLiteral("screen.do")};

    explicit PointerArea(TestComputer &computer);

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
    TestComputer &m_computer;
    QList<Call> m_calls;
    QHash<QString, std::deque<Outcome>> m_next;
};

} // namespace peer
