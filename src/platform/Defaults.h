#pragma once

#include <QSettings>

#include <memory>

namespace platform {

// The program's own user defaults: an INI file in the user's configuration folder, named after
// the running program (QCoreApplication's organisation and application names). Instances for
// the same file share one in-process cache, so a fresh instance always sees the latest writes.
std::unique_ptr<QSettings> standardDefaults();

} // namespace platform
