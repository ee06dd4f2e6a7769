/*
 * Reads one stored setting and derives a symbol name from it; symbol() goes through text(), so
 * both agree.
 */
#include "app/ComputerWord.h"

#include "platform/Defaults.h"

namespace ComputerWord {

QString text()
{
    return platform::standardDefaults()->value(QStringLiteral("words.computer"), QStringLiteral("Mac")).toString();
}

QString symbol()
{
    return text() == QLatin1String("PC") ? QStringLiteral("pc") : QStringLiteral("desktopcomputer");
}

} // namespace ComputerWord
