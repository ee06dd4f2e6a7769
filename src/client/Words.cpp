/*
 * Keeps the computer word and the assistant's name in the standard defaults, and cuts text by
 * grapheme. learn() writes only what differs from the values in force, and its result tells the
 * caller whether anything was written.
 */
#include "client/Words.h"

#include "link/LinkFailure.h"
#include "platform/Defaults.h"

#include <QTextBoundaryFinder>

namespace {
const QString computerKey = QStringLiteral("words.computer");
const QString assistantKey = QStringLiteral("words.assistant");
} // namespace

QString Words::assistant()
{
    const auto defaults = platform::standardDefaults();
    const QString stored = defaults->value(assistantKey).toString();
    if (!stored.isEmpty())
        return stored;
    return defaults->value(computerKey).toString() == QLatin1String("PC") ? QStringLiteral("Halden")
                                                                           : QStringLiteral("Quill");
}

bool Words::learn(const std::optional<QString> &computer, const std::optional<QString> &assistantName)
{
    bool changed = false;
    if (computer && (*computer == QLatin1String("PC") || *computer == QLatin1String("Mac"))
        && *computer != computerWord()) {
        platform::standardDefaults()->setValue(computerKey, *computer);
        changed = true;
    }
    // Compared after the computer word is stored: with no stored name, learning "PC" and "Halden"
    // together writes only the word, as assistant() already gives "Halden".
    if (assistantName) {
        const QString name = leftGraphemes(assistantName->trimmed(), maxAssistantLength);
        if (!name.isEmpty() && name != assistant()) {
            platform::standardDefaults()->setValue(assistantKey, name);
            changed = true;
        }
    }
    return changed;
}

QString Words::leftGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    // Falling short of `count` means the text ran out, so it is returned whole: "abc" with 5 stays
    // "abc", with 2 it stops at position 2 and gives "ab".
    return taken < count ? text : text.left(finder.position());
}
