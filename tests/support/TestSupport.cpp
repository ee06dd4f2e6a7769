/*
 * Reads fixture bytes, empties the program's stored defaults and searches the folders it writes to
 * for given bytes.
 */
#include "support/TestSupport.h"

#include "platform/Defaults.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace testsupport {

QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("KX_FIXTURES") + u'/' + name);
    // qFatal ends the whole test program, so a caller gets no empty array in place of a missing
    // file.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

void clearDefaults()
{
    platform::standardDefaults()->clear();
}

QStringList filesHolding(const QByteArray &needle)
{
    QStringList found;
    for (const auto root : {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation,
                            QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(root), QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                found << file.fileName();
        }
    }
    // The configuration, data and cache folders usually lie under home, so the recursive walks can
    // meet one file twice and list its path twice.
    found.removeDuplicates();
    return found;
}

} // namespace testsupport
