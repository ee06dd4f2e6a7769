#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>
#include <QUrl>

// File names as the file system holds them: bytes, which are nearly always UTF-8 but need not be.
// Qt decodes a name that is not UTF-8 with replacement characters, and encodes that back into a
// name nothing holds, so such a file could be listed but never opened or removed. A name read
// here keeps each byte that is not part of UTF-8 as a lone low surrogate (U+DC80 to U+DCFF), which
// no UTF-8 decodes to: the text is the name itself, and gives its bytes back exactly.
namespace platform::fileNames {

// The name (or path) `bytes` as text that gives the same bytes back; plain UTF-8 decodes as
// Qt decodes it.
QString fromBytes(QByteArrayView bytes);
// The bytes a name or path of fromBytes() (or any text) stands for.
QByteArray toBytes(QStringView name);
// The name to show: each kept byte as a replacement character.
QString readable(QStringView name);
// A file address that leads to `path` itself, a name that is not UTF-8 too.
QUrl fileUrl(const QString &path);
// `address` (a local file's) as one whose toLocalFile() is the path as fromBytes() reads it:
// the bytes of a name that is not UTF-8 are kept, where Qt would decode them with replacement
// characters. Any other address as it is.
QUrl keptBytes(const QUrl &address);
// Removes the file at `path`; false when it could not be removed.
bool remove(const QString &path);
// Opens `file` on the file at `path` for reading; false when it does not open.
bool openToRead(QFile &file, const QString &path);
// `path` is a folder the program may list.
bool isListableFolder(const QString &path);

} // namespace platform::fileNames
