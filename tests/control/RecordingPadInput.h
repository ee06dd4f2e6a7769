/*
 * Turns each pad call into text and appends it to one list, so a test can compare a whole run of
 * calls, order included, with plain strings. Moves and scrolls share one formatter and differ only
 * in their leading word.
 */
#pragma once

#include "control/PadInput.h"

#include <QList>
#include <QLocale>
#include <QString>

// Records every call as one line ("move 2 2", "scrollRaw 0 260", "click left 1", "hold down",
// "key w up").
class RecordingPadInput final : public PadInput
{
public:
    void move(double dx, double dy) override { pair("move", dx, dy); }
    void moveRaw(double dx, double dy) override { pair("moveRaw", dx, dy); }
    void scroll(double dx, double dy) override { pair("scroll", dx, dy); }
    void scrollRaw(double dx, double dy) override { pair("scrollRaw", dx, dy); }
    void click(const QString &button, int count) override
    {
        sent << QStringLiteral("click %1 %2").arg(button).arg(count);
    }
    void hold(bool down) override { sent << (down ? QStringLiteral("hold down") : QStringLiteral("hold up")); }
    void key(const QString &name, bool down) override
    {
        sent << QStringLiteral("key %1 %2").arg(name, down ? QStringLiteral("down") : QStringLiteral("up"));
    }

    // Writes the fewest digits that read back as the same double, so 260.0 gives "260" and 0.1
    // gives "0.1", with no trailing zeros to match.
    static QString number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

    QList<QString> sent;

private:
    void pair(const char *what, double dx, double dy)
    {
        sent << QString::fromLatin1(what) + u' ' + number(dx) + u' ' + number(dy);
    }
};
