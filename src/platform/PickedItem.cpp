#include "PickedItem.h"

#include "FileNames.h"
#include "OwnFiles.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace platform {
namespace {

class FilePickedItem final : public PickedItem
{
public:
    explicit FilePickedItem(QString path) : m_path(std::move(path)) {}

    QStringList contentTypes() const override
    {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(m_path);
        return QStringList{type.name()} + type.allAncestors();
    }

    QCoro::Task<Data> loadData(qint64 limit) override
    {
        QFuture<Data> reading = QtConcurrent::run([path = m_path, limit]() -> Data {
            // The size first, before anything is read: a picture of gigabytes is never taken in
            // to be refused afterwards.
            QFile file;
            if (!fileNames::openToRead(file, path))
                return {};
            const qint64 size = file.size();
            if (size > limit)
                return {std::nullopt, true};
            QByteArray bytes;
            if (limit == anySize) {
                bytes = file.readAll();
            } else {
                // In pieces (a read is given room for all it asks for at once): a file that grows
                // meanwhile, or a device that gives without end, stops one byte past the limit.
                constexpr qint64 piece = 1 << 20;
                bytes.reserve(qsizetype(std::min(size, limit) + 1));
                while (bytes.size() <= limit) {
                    const QByteArray more = file.read(std::min(piece, limit + 1 - bytes.size()));
                    if (more.isEmpty())
                        break;
                    bytes += more;
                }
            }
            if (file.error() != QFileDevice::NoError)
                return {};
            if (bytes.size() > limit)
                return {std::nullopt, true};
            return {std::move(bytes), false};
        });
        co_return co_await reading;
    }

    QCoro::Task<std::optional<QString>> loadMovie(QString folder) override
    {
        QFuture<std::optional<QString>> copying = QtConcurrent::run(
            [path = m_path, folder]() -> std::optional<QString> {
                const QString copy = folder + u'/' + fileNames::readable(QFileInfo(path).fileName());
                QFile::remove(copy); // a stale import of that name; failing to remove it fails the copy
                QFile from;
                NewFile to;
                if (!fileNames::openToRead(from, path) || to.create(copy) != Named::Done)
                    return std::nullopt;
                if (!to.copyAll(from.handle()) || !to.finish()) {
                    to.discard();
                    return std::nullopt;
                }
                return copy;
            });
        co_return co_await copying;
    }

private:
    QString m_path;
};

} // namespace

std::shared_ptr<PickedItem> PickedItem::fromFile(const QString &path)
{
    return std::make_shared<FilePickedItem>(path);
}

} // namespace platform
