/*
 * Maps a kind to its lowercase word; Kind::File and a value outside the enum both give "file".
 */
#include "SharePick.h"

QString SharePick::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Photo:
        return QStringLiteral("photo");
    case Kind::Video:
        return QStringLiteral("video");
    case Kind::Link:
        return QStringLiteral("link");
    case Kind::File:
        break;
    }
    return QStringLiteral("file");
}
