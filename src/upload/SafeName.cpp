#include "SafeName.h"

#include <algorithm>

namespace toss {

namespace {

// File names of at most 255 bytes: room is left for " 99" and ".part".
constexpr qsizetype longestName = 200;
constexpr qsizetype longestExtension = 16;

// The longest start of `text` that fits in `bytes` bytes of UTF-8, cut between characters.
QString fitted(const QString &text, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, width);
        used += character.toUtf8().size();
        if (used > bytes)
            break;
        out += character;
        i += width;
    }
    return out;
}

} // namespace

QString safeName(const QString &offered)
{
    // Either separator: the computer may be a PC.
    QString name = offered.mid(std::max(offered.lastIndexOf(u'/'), offered.lastIndexOf(u'\\')) + 1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.endsWith(QLatin1String(".part"), Qt::CaseInsensitive))
        name.replace(name.size() - 5, 1, u'_');
    if (name.toUtf8().size() > longestName) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot > 0 && name.size() - dot <= longestExtension ? name.mid(dot) : QString();
        name = fitted(name.left(name.size() - extension.size()), longestName - extension.toUtf8().size()) + extension;
    }
    if (name.isEmpty())
        name = QStringLiteral("Download");
    return name;
}

} // namespace toss
