#pragma once

#include <QSettings>

#include <memory>
#include <optional>

namespace platform {

// The program's own user defaults: an INI file in the user's configuration folder, named after
// the running program (QCoreApplication's organisation and application names). Instances for
// the same file share one in-process cache, so a fresh instance always sees the latest writes.
std::unique_ptr<QSettings> standardDefaults();

// A stored Bool: the INI text "true" or "false" exactly; anything else counts as no Bool.
std::optional<bool> storedBool(const QSettings &defaults, const QString &key);
// A stored Double: text that reads as a finite number; anything else counts as missing.
std::optional<double> storedDouble(const QSettings &defaults, const QString &key);

} // namespace platform
