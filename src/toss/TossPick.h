#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

// One thing waiting to be sent to the computer: a staged copy of a photo, video or file, or a link.
struct TossPick
{
    enum class Kind { Photo, Video, Link, File };

    // What the computer receives as "kind".
    static QString raw(Kind kind);
    // The kind of a raw value; nothing for any other text.
    static std::optional<Kind> kindOf(const QString &raw);

    QUuid id = QUuid::createUuid();
    QString name; // shown on the card and sent; a link's host
    Kind kind = Kind::File;
    qint64 size = 0; // bytes of the staged copy; 0 for a link
    std::optional<QString> file; // the staged copy
    std::optional<QString> link;
    QImage thumb;
    double progress = 0; // share uploaded; may pass 1 when the file grew after staging

    // A card is drawn anew when its progress moves: nothing else takes part.
    friend bool operator==(const TossPick &a, const TossPick &b) { return a.id == b.id && a.progress == b.progress; }
};
