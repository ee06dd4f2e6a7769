#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// One item the photo picker handed over, not yet loaded.
class PickedItem
{
public:
    virtual ~PickedItem() = default;

    // The content types the item can be loaded as, as MIME type names, best first.
    virtual QStringList contentTypes() const = 0;
    // The item's bytes; nothing when they cannot be loaded.
    virtual QCoro::Task<std::optional<QByteArray>> loadData() = 0;
    // A movie: its file copied into `folder` under its own file name (a file of that name already
    // there is replaced); the copy's path, or nothing when the copy failed.
    virtual QCoro::Task<std::optional<QString>> loadMovie(QString folder) = 0;

    // The desktop's picker hands over files: an item that loads a file's contents, off the main
    // thread.
    static std::shared_ptr<PickedItem> fromFile(const QString &path);
};

} // namespace platform
