#pragma once

#include "client/LinkClient.h"
#include "link/LinkSession.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

// Replies as the computer sends them and as the program reads them, for the decode benchmarks.
// Reading keeps its workspace on the main thread only: a benchmark that reads replies calls
// bench::ensureApplication first, as the program has its application before it reads.
namespace bench {

// The request every reply answers.
inline const QString replyId = QStringLiteral("5E0C1A52-7E0B-4F51-9C54-1B2D5E6A7F80");

// The opened text of a successful reply whose result is `result`.
inline QByteArray replyText(const QJsonObject &result)
{
    const QJsonObject envelope{{"id", replyId}, {"ok", true}, {"result", result}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

// The reply read here, straight from its text as T, as LinkClient reads a short one; nothing when
// its result does not read as T.
template<class T>
std::optional<T> readHere(const QByteArray &text)
{
    return OpenedReply{text, replyId}.read<T>();
}

// The reply read as LinkClient reads it: a long one on the thread pool, waited for here.
template<class T>
std::optional<T> readReply(const QByteArray &text)
{
    if (text.size() < LinkClient::readElsewhereFrom)
        return readHere<T>(text);
    const OpenedReply reply{text, replyId};
    return OpenedReply::take(QtConcurrent::run([reply] { return reply.readApart<T>(); }).result());
}

} // namespace bench
