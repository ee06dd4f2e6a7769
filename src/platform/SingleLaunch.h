#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// The lock that lets one copy of the program run for the user at a time: a second one would empty
// the staging folder under the first one's uploads. Held for the object's lifetime; a copy that
// ended without letting go leaves a lock the next launch takes over.
class SingleLaunch
{
public:
    // The lock file in the user's cache, beside what it protects (the application's name is set).
    SingleLaunch();
    explicit SingleLaunch(const QString &lockFile);

    // True when this launch holds the lock; false while another copy runs.
    bool isOnly() const { return m_only; }

private:
    QLockFile m_lock;
    bool m_only = false;
};

} // namespace platform
