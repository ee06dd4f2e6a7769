#include "platform/EngineLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace platform {

QFunctionPointer engineFunction(const char *file, const char *symbol)
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(KX_ENGINE_FOLDER);
    for (const QString &folder : std::as_const(folders)) {
        const QString path = folder + u'/' + QString::fromLatin1(file);
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the library's own threads and callbacks may outlive any one use.
        QLibrary library(path);
        if (library.load())
            return library.resolve(symbol);
    }
    return nullptr;
}

} // namespace platform
