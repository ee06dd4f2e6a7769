/*
 * Competes for one lock file with several SingleLaunch objects inside a single process: the first
 * holder counts as the only launch until it is destroyed.
 */
#include "platform/SingleLaunch.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class SingleLaunchTest : public QObject
{
    Q_OBJECT

private slots:
    void aSecondLaunchFindsTheFirstRunning()
    {
        QTemporaryDir folder;
        // Nothing here creates the "cache" folder, so taking the lock has to.
        const QString lock = folder.filePath("cache/running.lock");
        auto first = std::make_unique<platform::SingleLaunch>(lock);
        QVERIFY(first->isOnly());
        QVERIFY(!platform::SingleLaunch(lock).isOnly());
        // However long ago the first one started.
        QFile held(lock);
        QVERIFY(held.open(QIODevice::ReadWrite));
        // An old modification time must not make the lock look abandoned while its holder lives.
        QVERIFY(held.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        held.close();
        QVERIFY(!platform::SingleLaunch(lock).isOnly());
        first.reset();
        QVERIFY(platform::SingleLaunch(lock).isOnly());
    }

    void theLockLivesInTheUsersCache()
    {
        // The cache location contains the application name, so the name is set before the lock is
        // taken.
        QCoreApplication::setApplicationName(QStringLiteral("KestrelPhone"));
        const platform::SingleLaunch launch;
        QVERIFY(launch.isOnly());
        QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/running.lock"));
        QVERIFY(!platform::SingleLaunch().isOnly());
    }
};

QTEST_GUILESS_MAIN(SingleLaunchTest)
#include "tst_single_launch.moc"
