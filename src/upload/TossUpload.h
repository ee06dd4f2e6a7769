#pragma once

#include "link/LinkSession.h"
#include "json/JSONValue.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The upload of one file or link to the computer, on whatever connection the caller has: the
// program's LinkClient, or the share program's own link. Started on the main thread, which makes
// every call; reading, hashing and encoding pieces run on the thread pool.
namespace toss {

// Sends a call a Caller made ready, with its time-out in seconds, and returns its result; throws
// what the connection throws (LinkFailure, Cancelled). Called once.
using Send = std::function<QCoro::Task<JSONValue>(double timeout)>;
// One call made ready in two halves: `sealer`, copied to the thread that makes the call's
// parameters (a piece's read task), writes and seals the request there; `ready` then makes the
// sealed call ready to send, on the main thread. Both belong to the connection in force when the
// sealing was taken; without a `sealer` (not paired), `ready` gives a call that fails as such.
struct Sealing
{
    std::optional<LinkSession::Sealer> sealer;
    std::function<Send(QString method, JSONObject params, std::optional<LinkSession::SealedCall> sealed)> ready;
};

// Makes a call of a method with its parameters ready to send. The connection may write and seal
// the request from then on, off the main thread: the upload makes each piece's call ready while
// the piece before it is on its way. With `sealing`, a piece's call is sealed in the task that
// reads the piece, so it is ready without another hand-over to the pool and back.
// Told on the main thread that a call's reply has come, with its length in bytes, before the
// reply is opened and read.
using Arrived = std::function<void(qsizetype bytes)>;

struct Caller
{
    std::function<Send(QString method, JSONObject params)> prepare;
    std::function<Sealing()> sealing = {};
    // prepare() telling `arrived` when the reply has come; none when the connection cannot tell.
    std::function<Send(QString method, JSONObject params, Arrived arrived)> prepareHeard = {};

    Send operator()(QString method, JSONObject params) const { return prepare(std::move(method), std::move(params)); }
};

// Makes a call ready and sends it.
QCoro::Task<JSONValue> call(Caller caller, QString method, JSONObject params, double timeout);

// The time-out of each method, in seconds.
struct Timeouts
{
    double link = 20;
    double begin = 12;
    double chunk = 60;
    double end = 60;
    double cancel = 20;
};

// The largest piece the computer may ask for: three pieces are held in memory, each as its bytes
// and its sealed base64 text, the one on its way, the next and the one after it (of small pieces,
// those of two tasks' reading, a few hundred KiB).
inline constexpr qint64 maximumChunk = 16 * 1024 * 1024;

struct UploadFile
{
    QString path; // the file read
    QString name; // as the computer receives it
    QString kind; // "photo", "video" or "file"
    qint64 size = 0; // as announced
};

// A SHA-256 taken piece by piece, on OpenSSL in the link's cryptography engine: it uses the
// processor's SHA instructions, several times as fast as a portable hash, and the hash is most of
// the work on a file's bytes.
class Sha256
{
public:
    Sha256();
    void add(QByteArrayView bytes);
    // The digest as 64 lowercase hexadecimal digits; ends the hash.
    QString hex();

private:
    struct Free
    {
        void operator()(void *hash) const;
    };
    std::unique_ptr<void, Free> m_hash;
};

// What the computer's answer that it has already done a call means to the upload: done (the
// program's own Toss), or a failure that stops it (the share program).
enum class Duplicate { Done, Fails };

// Calls a method whose one-line outcome is not read; the computer's duplicate answer counts as done
// unless `duplicate` says it fails.
QCoro::Task<void> run(Caller call, QString method, JSONObject params, double timeout,
                      Duplicate duplicate = Duplicate::Done);

// Told the number of bytes sent so far after every piece the computer took.
using Progress = std::function<void(qint64 sent)>;

// Sends a link; the computer's duplicate answer counts as sent, unless `duplicate` says it fails.
QCoro::Task<void> sendLink(Caller call, QString url, QString title, Timeouts timeouts,
                           Duplicate duplicate = Duplicate::Done);

// Announces the file, sends it in the pieces the computer asks for while hashing it, and closes
// with its SHA-256. A failure after the announcement withdraws the transfer before it is thrown; a
// piece size the computer should not have named is garbled. A file error is a LinkError.
// The duplicate answer of any of its calls is taken as `duplicate` says.
QCoro::Task<void> sendFile(Caller call, UploadFile file, Timeouts timeouts, Progress progress,
                           Duplicate duplicate = Duplicate::Done);

} // namespace toss
