#pragma once

#include "wire/ComputerRecords.h"

#include <QString>

#include <optional>

// The computer tab's texts, each built from the computer word it is given ("PC" takes the PC
// wording, anything else the Mac's).
namespace MacScreenText {

// A fraction as a percentage ("46%").
QString percent(double fraction);
// A fraction as ring progress: within 0...1, not a number as 0.
double progress(double fraction);

QString uptime(double seconds);
QString memoryDetail(double usedGB, double totalGB);
QString diskDetail(double freeGB);

QString screenSubtitle(bool canSeeScreen, bool canControl, const QString &word);
QString trackpadSubtitle(const QString &word);
QString cameraSubtitle(const QString &word);
QString workComputerSubtitle(const QString &word);

QString emptyTrashButton(const QString &word);
// The power card's footnote; empty while nothing is known about waking.
QString powerFootnote(const std::optional<PowerInfoDTO> &info, const QString &word);
QString wakeHint(const std::optional<QString> &note, const std::optional<PowerInfoDTO> &info, const QString &word);
QString wakeButton(const QString &name, bool waking);
QString wakeFailure();

} // namespace MacScreenText

// The power actions, each confirmed before it is sent.
namespace MacScreen {

enum class PowerAction { Sleep, Restart, ShutDown, EmptyTrash };

// The action named by its "mac.do" text; none for any other text.
std::optional<PowerAction> powerAction(const QString &raw);
QString rawValue(PowerAction action);
QString title(PowerAction action, const QString &word);
QString detail(PowerAction action, const QString &word);
// The confirming button's text, which is also the action's label.
QString confirmation(PowerAction action, const QString &word);

} // namespace MacScreen
