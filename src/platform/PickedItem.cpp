#include "PickedItem.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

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

    QCoro::Task<std::optional<QByteArray>> loadData() override
    {
        QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path = m_path]() -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return std::nullopt;
            return bytes;
        });
        co_return co_await reading;
    }

    QCoro::Task<std::optional<QString>> loadMovie(QString folder) override
    {
        QFuture<std::optional<QString>> copying = QtConcurrent::run(
            [path = m_path, folder]() -> std::optional<QString> {
                const QString copy = folder + u'/' + QFileInfo(path).fileName();
                QFile::remove(copy); // a stale import of that name; failing to remove it fails the copy
                if (!QFile::copy(path, copy))
                    return std::nullopt;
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
