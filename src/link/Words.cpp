/*
 * Keeps two words in the standard defaults: the computer's and the assistant's. Nothing is cached
 * here, so each lookup reads the defaults again. The assistant's fallback name depends on the
 * computer word, which is why learn settles the computer first.
 */
#include "link/Words.h"

#include "platform/Defaults.h"

#include <QTextBoundaryFinder>

namespace {
const QString computerKey = QStringLiteral("words.computer");
const QString assistantKey = QStringLiteral("words.assistant");
const QString mac = QStringLiteral("Mac");
const QString pc = QStringLiteral("PC");
} // namespace

QString Words::computer()
{
    const QString stored = platform::standardDefaults()->value(computerKey).toString();
    return stored.isEmpty() ? mac : stored;
}

QString Words::computerAsStored()
{
    return platform::standardDefaults()->value(computerKey, mac).toString();
}

bool Words::isPC(const QString &word)
{
    return word == pc;
}

bool Words::isPC()
{
    return isPC(computer());
}

QString Words::computerOfKind(const std::optional<QString> &kind)
{
    return kind == QLatin1String("windows") ? pc : mac;
}

QString Words::assistant()
{
    const auto defaults = platform::standardDefaults();
    const QString stored = defaults->value(assistantKey).toString();
    if (!stored.isEmpty())
        return stored;
    // An unset or empty computer word is not "PC", so it leads to "Quill", in line with computer()
    // falling back to "Mac".
    return isPC(defaults->value(computerKey).toString()) ? QStringLiteral("Halden") : QStringLiteral("Quill");
}

bool Words::learn(const std::optional<QString> &computer, const std::optional<QString> &assistantName)
{
    bool changed = false;
    // Measured against the word in force, not the stored one: "Mac" on empty defaults writes
    // nothing and reports no change.
    if (computer && (isPC(*computer) || *computer == mac) && *computer != Words::computer()) {
        platform::standardDefaults()->setValue(computerKey, *computer);
        changed = true;
    }
    if (assistantName) {
        const QString name = leftGraphemes(assistantName->trimmed(), maxAssistantLength);
        // With empty defaults, learn("PC", "Halden") stores only "PC", because "Halden" is by then
        // already the fallback.
        if (!name.isEmpty() && name != assistant()) {
            platform::standardDefaults()->setValue(assistantKey, name);
            changed = true;
        }
    }
    return changed;
}

void Words::forget()
{
    const auto defaults = platform::standardDefaults();
    defaults->remove(computerKey);
    defaults->remove(assistantKey);
}

QString Words::leftGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    // Running out of boundaries early means the text is short enough to return whole; "abc" with
    // count 2 stops at position 2 and gives "ab".
    return taken < count ? text : text.left(finder.position());
}
