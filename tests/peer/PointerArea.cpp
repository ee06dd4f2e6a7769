/*
 * Logs the pointer and keyboard calls that reach a test computer and answers them from a queue per
 * method. The constructor installs a handler for each listed method; the handlers append to one
 * shared log, so calls of different methods keep their order of arrival. Outcomes are queued with
 * answerNext, and lines turns the log into text to compare.
 */
#include "PointerArea.h"

#include <QLocale>

namespace peer {

namespace {

QString number(const QJsonObject &params, const char *name)
{
    // A missing parameter reads as 0; the shortest form writes 2 as "2" and 0.5 as "0.5".
    return QString::number(params.value(QLatin1String(name)).toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString upDown(const QJsonObject &params)
{
    return params.value(u"down").toBool() ? QStringLiteral("down") : QStringLiteral("up");
}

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

} // namespace

PointerArea::PointerArea(TestComputer &computer) : m_computer(computer)
{
    for (const QString &method : methods)
        m_computer.handle(method, [this, method](const Call &call) {
            // Logged before the outcome is chosen, so a call that gets a queued refusal still
            // shows in the log.
            m_calls.append(call);
            auto queued = m_next.find(method);
            if (queued != m_next.end() && !queued->empty()) {
                Outcome outcome = queued->front();
                queued->pop_front();
                return outcome;
            }
            return Outcome::success(QJsonObject{{QStringLiteral("message"), QStringLiteral("OK")}});
        });
}

void PointerArea::setLatency(int ms)
{
    // The empty name reaches methods with no fault of their own queued, and -1 is never used up.
    m_computer.fault(QString(), Fault::delay(ms), -1);
}

void PointerArea::answerNext(const QString &method, Outcome outcome)
{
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
