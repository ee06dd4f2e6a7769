#pragma once

#include <QCoroTask>

#include <chrono>

class QProcess;

namespace platform {

// Whether a started process ends within `limit`, the event loop turning meanwhile. It looks at the
// process every few milliseconds rather than through QCoro's wait for the finished signal: in
// QCoro 0.8 that signal's queued slot could run on an awaiter that had moved (a null read in the
// sanitizer build). The process must outlive the wait.
QCoro::Task<bool> waitForExit(QProcess *process, std::chrono::milliseconds limit);

} // namespace platform
