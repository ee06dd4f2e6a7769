#include "PhotoLibrary.h"

#include "OwnFiles.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace platform {
namespace {

// `name` in `folder` as a file of our own, made new: "a.jpg", else "a 2.jpg", "a 3.jpg".
// Creating it is what reserves the name, so two copies of one name never meet; a name held by
// anything, a link too, is taken.
bool openFree(const QString &folder, const QString &name, NewFile &file)
{
    const QFileInfo info(name);
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString extension = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    for (int n = 1;; ++n) {
        QString candidate = n == 1 ? name : base + u' ' + QString::number(n);
        if (n > 1 && !extension.isEmpty())
            candidate += u'.' + extension;
        const Named made = file.create(folder + u'/' + candidate);
        if (made != Named::Taken)
            return made == Named::Done; // not a name already taken: no other name fares better
    }
}

std::optional<QString> copyIn(const QString &source, const QString &folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return in.errorString();
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
    NewFile out;
    if (!openFree(folder, QFileInfo(source).fileName(), out))
        return out.errorString();
    if (!out.copyAll(in.handle()) || !out.finish()) {
        const QString reason = out.errorString();
        out.discard();
        return reason;
    }
    return std::nullopt;
}

} // namespace

QString PicturesPhotoLibrary::folder(const QString &album)
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u'/' + album;
}

QCoro::Task<PhotoLibrary::Access> PicturesPhotoLibrary::requestAddAccess()
{
    co_return Access::Authorized;
}

QCoro::Task<std::optional<QString>> PicturesPhotoLibrary::save(QString file, bool, QString album)
{
    QFuture<std::optional<QString>> copying = QtConcurrent::run(copyIn, file, folder(album));
    co_return co_await copying;
}

} // namespace platform
