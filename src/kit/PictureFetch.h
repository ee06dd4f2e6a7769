#pragma once

#include "cancel/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <QCoroTask>

#include <chrono>

// Pictures from the web for the views' own items (a track's artwork), through the link's HTTP
// client on a thread of their own rather than through Qt Network: http and https only, a redirect
// followed only to the scheme asked (and, for `sameServer`, the same host and port), no cookie kept
// or sent, nothing kept on disk, a body past `maxBytes` given up as it comes, and no picture
// waiting longer than the time limit from asking to its last byte. The thread and its connections
// are made with the first fetch.
namespace kit {

struct PictureFetch
{
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;
    static constexpr std::chrono::seconds timeLimit{30};
    // More hops than any picture server takes.
    static constexpr int maxRedirects = 8;

    QUrl url;
    qint64 limit = maxBytes;
    bool sameServer = false;
    QByteArray userAgent; // sent when not empty

    // Tests wait less; before any fetch.
    static void setTimeLimit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds currentTimeLimit();
};

struct FetchedPicture
{
    enum class Kind {
        Fetched, // `bytes` hold the body of a 2xx reply
        Refused, // not asked for, or not followed: not a web link, or a redirect elsewhere
        Failed,  // no picture came: `problem` says why
        Cancelled,
    };
    Kind kind = Kind::Failed;
    QByteArray bytes;
    QString problem;

    bool fetched() const { return kind == Kind::Fetched; }
};

// Called on the main thread, and resumes there. A cancelled fetch ends its exchange at once.
QCoro::Task<FetchedPicture> fetchPicture(PictureFetch fetch, CancelToken cancel);

} // namespace kit
