#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <limits>
#include <memory>
#include <optional>

namespace platform {

// One item the photo picker handed over, not yet loaded.
class PickedItem
{
public:
    // What loading an item's bytes gave.
    struct Data
    {
        // Nothing when they could not be loaded, or were too many.
        std::optional<QByteArray> bytes;
        // The item holds more bytes than were allowed.
        bool tooLarge = false;
    };
    static constexpr qint64 anySize = std::numeric_limits<qint64>::max();

    virtual ~PickedItem() = default;

    // The content types the item can be loaded as, as MIME type names, best first.
    virtual QStringList contentTypes() const = 0;
    // The item's bytes, when it has no more than `limit` of them. An item whose size is known
    // beforehand and is larger is refused before anything is read; one that proves larger while it
    // is read (it grew, or has no size) as soon as it does, so no more than `limit` and a little
    // are ever held.
    virtual QCoro::Task<Data> loadData(qint64 limit) = 0;
    // A movie: its file copied into `folder` under its own file name (a file of that name already
    // there is replaced); the copy's path, or nothing when the copy failed.
    virtual QCoro::Task<std::optional<QString>> loadMovie(QString folder) = 0;

    // The desktop's picker hands over files: an item that loads a file's contents, off the main
    // thread.
    static std::shared_ptr<PickedItem> fromFile(const QString &path);
};

} // namespace platform
