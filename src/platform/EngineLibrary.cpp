#include "platform/EngineLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform {

namespace {

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

// The program's own library folder, by the path from the program's folder.
QString engineFolder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(KX_ENGINE_RELATIVE));
}

} // namespace

void setEngineFolder(const QString &folder)
{
    chosenFolder() = folder;
}

QFunctionPointer engineFunction(const char *file, const char *symbol)
{
    const QString folder = engineFolder();
    if (folder.isEmpty())
        return nullptr;
    const QString path = folder + u'/' + QString::fromLatin1(file);
    if (!QFileInfo::exists(path))
        return nullptr;
    // Never unloaded: the library's own threads and callbacks may outlive any one use.
    QLibrary library(path);
    return library.load() ? library.resolve(symbol) : nullptr;
}

} // namespace platform
