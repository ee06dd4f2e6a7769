#pragma once

#include "kit/PictureFetch.h"

#include <QNetworkRequest>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>
#include <QtGlobal>

#include <chrono>

class QQmlEngine;

// How the view engine fetches pictures from outside (an Image's web source, pictures inside texts,
// map tiles; the kit's own items fetch theirs with `kit::fetchPicture`, by the same rules): http and
// https only, no redirect to another scheme, no cookies, a body past its cap given up, and no
// picture waiting longer than `timeLimit` from asking to its last byte. Pictures are kept
// nowhere; map tiles (asked for with `tileRequest`) follow no redirect to another host or port, are
// capped at `maxTileBytes` and kept in a disk cache for as long as their server allows, or
// `tileDays` when it says nothing. Every engine that shows views has it: the program's and
// every view test's.
class PictureNetwork : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 maxBytes = kit::PictureFetch::maxBytes;
    // A tile of 256 or 512 pixels square is a few dozen KiB.
    static constexpr qint64 maxTileBytes = 1024 * 1024;
    static constexpr std::chrono::seconds timeLimit = kit::PictureFetch::timeLimit;
    // As long as the tile service's usage policy asks tiles to be kept at least.
    static constexpr int tileDays = 7;

    // Puts the one factory on `engine` (it does not own it).
    static void setUp(QQmlEngine &engine);

    // The request for a map tile at `url`.
    static QNetworkRequest tileRequest(const QUrl &url);
    // Where the tiles are kept: in the user's cache.
    static QString tileFolder();

    // Tests wait less; before any fetch. For kit::fetchPicture too.
    static void setTimeLimit(std::chrono::milliseconds limit);

    // May be called on any thread: each call makes an access manager of its own.
    QNetworkAccessManager *create(QObject *parent) override;
};
