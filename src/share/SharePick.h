#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

// One shared item ready to send: a link, or a file copied into the share's working folder.
struct SharePick
{
    enum class Kind { Photo, Video, Link, File };

    QUuid id = QUuid::createUuid();
    QString name; // the copy's file name; for a link its host, or its whole text without one
    Kind kind = Kind::File;
    qint64 size = 0; // bytes of the copy; 0 for links and when unreadable
    std::optional<QString> file; // the copy
    std::optional<QString> link; // the link's absolute text
    QImage thumb; // a preview of photos and videos; null without one

    // What the computer is told the pick is: "photo", "video", "link" or "file".
    static QString kindName(Kind kind);
};
