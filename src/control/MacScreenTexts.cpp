/*
 * Builds the tab's texts from plain values and keeps no state. Uptime and used memory fall back to
 * a fixed text or a dash when the number can't be used. Words::isPC picks the wording where a PC
 * and a Mac differ. Power actions are translated to and from their mac.do text through one table,
 * so a new action needs a row there and a case in each switch that words it.
 */
#include "control/MacScreenTexts.h"

#include "kit/Format.h"
#include "link/Words.h"

#include <algorithm>
#include <cmath>

namespace MacScreenText {

namespace {

std::optional<qint64> towardZero(double value)
{
    // Drops the fraction, so 1.9 gives 1 and -1.9 gives -1; empty when Number::int64 gives no
    // value.
    return Number::int64(std::trunc(value));
}

} // namespace

QString percent(double fraction)
{
    return Number::whole(fraction * 100) + QLatin1Char('%');
}

double progress(double fraction)
{
    // Tested first because std::clamp lets NaN through: its comparisons with NaN are all false.
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

QString uptime(double seconds)
{
    // Negative values end here too. NaN needs its own test, since NaN < 3600 is false.
    if (std::isnan(seconds) || seconds < 3600)
        return QStringLiteral("Just started");
    const auto days = towardZero(seconds / 86400);
    // Tests for a missing value, not for zero days: 7200 seconds give 0 days, pass this line and
    // end as "Up 2 h", while 200000 seconds give "Up 2 days".
    if (!days)
        return QStringLiteral("Up – days");
    if (*days >= 1)
        return QStringLiteral("Up %1 day%2").arg(*days).arg(*days == 1 ? "" : "s");
    // Reached only from 3600 to just under 86400 seconds, so the hours are 1 to 23 and there is a
    // value to take.
    return QStringLiteral("Up %1 h").arg(*towardZero(seconds / 3600));
}

QString memoryDetail(double usedGB, double totalGB)
{
    // An infinite or NaN reading becomes a dash, and the total still stands beside it.
    const QString used = std::isfinite(usedGB) ? ::trimmed(usedGB) : QStringLiteral("–");
    return used + QStringLiteral(" of ") + Number::whole(totalGB) + QStringLiteral(" GB");
}

QString diskDetail(double freeGB)
{
    return Number::whole(freeGB) + QStringLiteral(" GB free");
}

QString screenSubtitle(bool canSeeScreen, bool canControl, const QString &word)
{
    // Asked before the computer word, so a PC and a Mac with both rights share this text.
    if (canSeeScreen && canControl)
        return QStringLiteral("Tap to click, type from here.");
    if (Words::isPC(word))
        return QStringLiteral("The PC can't show its screen or be controlled right now.");
    // At least one permission is missing here, and one is named at a time: Screen Recording while
    // the screen can't be seen, Accessibility once it can. With both missing, Screen Recording
    // comes first.
    return QStringLiteral("The Mac still needs to allow %1 for Kestrel.")
        .arg(canSeeScreen ? QStringLiteral("Accessibility") : QStringLiteral("Screen Recording"));
}

QString trackpadSubtitle(const QString &word)
{
    return QStringLiteral("Use this iPhone as a trackpad and keyboard for the ") + word + QLatin1Char('.');
}

QString cameraSubtitle(const QString &word)
{
    return QStringLiteral("See through the ") + word + QStringLiteral("'s camera, arm it, and check what moved.");
}

QString workComputerSubtitle(const QString &word)
{
    return QStringLiteral("Use the ") + word
        + QStringLiteral(" full screen from another computer's browser, and see who signed in.");
}

QString emptyTrashButton(const QString &word)
{
    return Words::isPC(word) ? QStringLiteral("Empty the Recycle Bin") : QStringLiteral("Empty the Trash");
}

QString powerFootnote(const std::optional<PowerInfoDTO> &info, const QString &word)
{
    if (!info)
        return {};
    // Only a value equal to false brings this advice; any other gets the general text below.
    if (info->wakeOnNetwork == false)
        return QStringLiteral("To wake it from here after it sleeps, turn on \"Wake for network access\" on the ")
            + word + QStringLiteral(" (System Settings, Energy).");
    return QStringLiteral("Put it to sleep here, and wake it again from this tab when it's asleep.");
}

QString wakeHint(const std::optional<QString> &note, const std::optional<PowerInfoDTO> &info, const QString &word)
{
    // The first match wins: a note outranks what is known about waking, then come missing
    // information and the switched-off setting, and the general hint is what remains.
    if (note)
        return *note;
    if (!info)
        return QStringLiteral("Open this tab once while the ") + word
            + QStringLiteral(" is awake, and it learns how to wake it from here.");
    if (info->wakeOnNetwork == false)
        return QStringLiteral("\"Wake for network access\" is off on the ") + word
            + QStringLiteral(". Turn it on in System Settings, Energy, so this can wake it.");
    return QStringLiteral("Wakes it from sleep when this iPhone is on the same Wi-Fi. A ") + word
        + QStringLiteral(" that's shut down has to be turned on at the ") + word + QLatin1Char('.');
}

QString wakeButton(const QString &name, bool waking)
{
    return waking ? QStringLiteral("Waking ") + name + QStringLiteral("…") : QStringLiteral("Wake up ") + name;
}

QString wakeFailure()
{
    return QStringLiteral("It didn't answer. Check \"Wake for network access\" is on (System Settings, Energy), "
                          "that it's asleep and not shut down, and that this iPhone is on the same Wi-Fi.");
}

} // namespace MacScreenText

namespace MacScreen {

namespace {

struct Row
{
    PowerAction action;
    const char *raw;
};

// Both lookups below read this table, so the two directions can't drift apart. The texts are
// compared exactly, case included: "shutdown" finds no action.
constexpr Row rows[] = {{PowerAction::Sleep, "sleep"},
                        {PowerAction::Restart, "restart"},
                        {PowerAction::ShutDown, "shutDown"},
                        {PowerAction::EmptyTrash, "emptyTrash"}};

} // namespace

std::optional<PowerAction> powerAction(const QString &raw)
{
    for (const Row &row : rows) {
        if (raw == QLatin1String(row.raw))
            return row.action;
    }
    return std::nullopt;
}

QString rawValue(PowerAction action)
{
    for (const Row &row : rows) {
        if (row.action == action)
            return QLatin1String(row.raw);
    }
    // An action without a row gives a null string.
    return {};
}

QString title(PowerAction action, const QString &word)
{
    // There is no default case, so a compiler can warn when a new PowerAction is not handled; the
    // return after the switch is for values outside the enum. The switches below are built the
    // same way.
    switch (action) {
    case PowerAction::Sleep:
        return QStringLiteral("Put the ") + word + QStringLiteral(" to sleep?");
    case PowerAction::Restart:
        return QStringLiteral("Restart the ") + word + QLatin1Char('?');
    case PowerAction::ShutDown:
        return QStringLiteral("Shut the ") + word + QStringLiteral(" down?");
    case PowerAction::EmptyTrash:
        return Words::isPC(word) ? QStringLiteral("Empty the Recycle Bin?") : QStringLiteral("Empty the Trash?");
    }
    return {};
}

QString detail(PowerAction action, const QString &word)
{
    // Each text says how to get back from the action or what can't be undone, because it is read
    // before the action is confirmed.
    switch (action) {
    case PowerAction::Sleep:
        return QStringLiteral("Wake it again from this tab (Wake up), as long as this iPhone is on the same Wi-Fi.");
    case PowerAction::Restart:
        return QStringLiteral("Anything unsaved on the ") + word
            + QStringLiteral(" may be lost, and this app can't reach it until Kestrel is open again.");
    case PowerAction::ShutDown:
        return QStringLiteral("Anything unsaved on the ") + word
            + QStringLiteral(" may be lost, and it can only be turned back on at the ") + word + QLatin1Char('.');
    case PowerAction::EmptyTrash:
        return Words::isPC(word) ? QStringLiteral("Everything in the Recycle Bin on the PC is deleted for good.")
                                 : QStringLiteral("Everything in the Trash on the Mac is deleted for good.");
    }
    return {};
}

QString confirmation(PowerAction action, const QString &word)
{
    switch (action) {
    case PowerAction::Sleep:
        return QStringLiteral("Sleep");
    case PowerAction::Restart:
        return QStringLiteral("Restart");
    case PowerAction::ShutDown:
        return QStringLiteral("Shut Down");
    case PowerAction::EmptyTrash:
        return Words::isPC(word) ? QStringLiteral("Empty Recycle Bin") : QStringLiteral("Empty Trash");
    }
    return {};
}

} // namespace MacScreen
