#include "SingleLaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

SingleLaunch::SingleLaunch()
    : SingleLaunch(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/running.lock"))
{
}

SingleLaunch::SingleLaunch(const QString &lockFile) : m_lock(lockFile)
{
    // However long the first copy has run, its lock holds while it lives.
    m_lock.setStaleLockTime(0);
    QDir().mkpath(QFileInfo(lockFile).path());
    m_only = m_lock.tryLock(0);
}

} // namespace platform
