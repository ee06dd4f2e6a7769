/*
 * Turns program arguments into things to share: a file on disk, a web link or a piece of text. An
 * argument is tried in a fixed order, so an existing file wins over a link, and plain text takes
 * whatever is left. An item settles its type or contents when it is made and does not change
 * afterwards; a file is handed over by its path, not its bytes.
 */
#include "ItemProvider.h"

#include "platform/FileNames.h"
#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace share {

namespace {

class FileItem final : public ItemProvider
{
public:
    explicit FileItem(QString path) : m_path(std::move(path))
    {
        // The type is found once, when the item is made; conformsTo then compares strings and
        // needs no disk access.
        m_mime = QMimeDatabase().mimeTypeForFile(m_path).name();
    }

    bool conformsTo(ItemType type) const override
    {
        switch (type) {
        case ItemType::Movie:
            return m_mime.startsWith(QLatin1String("video/"));
        case ItemType::Image:
            return m_mime.startsWith(QLatin1String("image/"));
        case ItemType::Url:
            return false;
        // True whatever type was found, so a video or picture that cannot be taken as such can
        // still go as a plain file.
        case ItemType::FileUrl:
        case ItemType::Data:
        case ItemType::Item:
            return true;
        }
        return false;
    }

    std::optional<ProvidedFile> file(ItemType type) const override
    {
        if (!conformsTo(type))
            return std::nullopt;
        return ProvidedFile{platform::fileNames::readable(QFileInfo(m_path).fileName()), m_path, {}};
    }

    std::optional<QUrl> url() const override { return std::nullopt; }

private:
    QString m_path;
    QString m_mime;
};

class LinkItem final : public ItemProvider
{
public:
    explicit LinkItem(QUrl url) : m_url(std::move(url)) {}

    // Claims Item yet gives no file, so a link can be had through url() alone.
    bool conformsTo(ItemType type) const override { return type == ItemType::Url || type == ItemType::Item; }
    std::optional<ProvidedFile> file(ItemType) const override { return std::nullopt; }
    std::optional<QUrl> url() const override { return m_url; }

private:
    QUrl m_url;
};

class TextItem final : public ItemProvider
{
public:
    explicit TextItem(const QString &text) : m_bytes(text.toUtf8()) {}

    bool conformsTo(ItemType type) const override { return type == ItemType::Data || type == ItemType::Item; }
    std::optional<ProvidedFile> file(ItemType type) const override
    {
        if (!conformsTo(type))
            return std::nullopt;
        return ProvidedFile{QStringLiteral("Text.txt"), {}, m_bytes};
    }
    std::optional<QUrl> url() const override { return std::nullopt; }

private:
    QByteArray m_bytes;
};

// Whether `argument` names a file rather than saying something: a "file:" URL, or a path from
// the root or the current folder.
bool namesAFile(const QString &argument, const QUrl &asUrl)
{
    // A bare name counts as text: with no such file, "notes.txt" is sent as words, while
    // "./notes.txt" gives no item.
    return asUrl.isLocalFile() || argument.startsWith(u'/') || argument.startsWith(QLatin1String("./"))
        || argument.startsWith(QLatin1String("../")) || argument.startsWith(QLatin1String("~/"));
}

std::shared_ptr<const ItemProvider> providerOf(const QString &argument)
{
    const QUrl asUrl(argument, QUrl::StrictMode);
    const QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : argument;
    struct stat status
    {};
    // stat follows symbolic links, so a link to a regular file is taken as a file.
    if (!path.isEmpty() && ::stat(platform::fileNames::toBytes(path).constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return nullptr;
        // Made absolute, so a later change of the current folder does not matter.
        return std::make_shared<FileItem>(QFileInfo(path).absoluteFilePath());
    }
    // A file that is not there (any more) is nothing to send, never a note of its path.
    if (namesAFile(argument, asUrl))
        return nullptr;
    if (platform::isWebLink(asUrl))
        return std::make_shared<LinkItem>(asUrl);
    return std::make_shared<TextItem>(argument);
}

} // namespace

Providers providersOf(const QStringList &arguments)
{
    Providers providers;
    for (const QString &argument : arguments) {
        // Counts items made, not arguments read: three folders followed by 100 files still give
        // 100 items.
        if (providers.size() == maximumItems)
            break;
        if (auto provider = providerOf(argument))
            providers.push_back(std::move(provider));
    }
    return providers;
}

} // namespace share
