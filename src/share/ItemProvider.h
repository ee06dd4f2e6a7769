#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace share {

// The kinds of item a shared item may be offered as, from the narrowest.
enum class ItemType {
    Movie,
    Image,
    FileUrl,
    Url,
    Data,
    Item, // any item at all
};

// A file an item hands over: a file on disk at `path`, or `bytes` held in memory when `path` is
// empty. `name` is the file's own name.
struct ProvidedFile
{
    QString name;
    QString path;
    QByteArray bytes;
};

// One shared item, offering itself as the types it conforms to.
class ItemProvider
{
public:
    virtual ~ItemProvider() = default;
    virtual bool conformsTo(ItemType type) const = 0;
    // The name the sharer suggests for the file; none unless it gave one.
    virtual std::optional<QString> suggestedName() const { return std::nullopt; }
    // The item as a file of `type`; none when it cannot be had so. Any thread.
    virtual std::optional<ProvidedFile> file(ItemType type) const = 0;
    // The item as a link; none when it is none.
    virtual std::optional<QUrl> url() const = 0;
};

using Providers = std::vector<std::shared_ptr<const ItemProvider>>;

// The most items one share takes.
inline constexpr int maximumItems = 100;

// The program's arguments as items, in order, at most maximumItems: a path or "file:" URL of an
// existing regular file is a file typed by its contents and name, an http or https address with
// a host a link, and any other text a UTF-8 text file. A path of anything else that exists (a
// folder, a FIFO, a device), a "file:" URL or path of nothing, is no item at all.
Providers providersOf(const QStringList &arguments);

} // namespace share
