#pragma once

#include "Area.h"
#include "PeerCrypto.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace peer {

struct Call;
struct Outcome;

// Uploads ("toss.link", "toss.begin", "toss.chunk", "toss.end", "toss.cancel"): each transfer's
// pieces are kept in order, a gap or loose base64 is refused, and "toss.end" takes only the
// SHA-256 of what arrived. Offers ("toss.inbox", "toss.fetch", "toss.taken", "toss.decline"): the
// inbox lists `offers`; "toss.fetch" serves each offer's bytes in pieces of `pieceSizes`, or
// breaks the way its fault says; taken and declined offers leave the inbox. For transfers larger
// than memory (benchmarks), uploads can be hashed and dropped and offers made on demand.
class TossArea : public Area
{
public:
    struct Transfer
    {
        QString name;
        QString kind;
        qint64 size = 0;
        QByteArray bytes; // the pieces so far, unless dropped
        qint64 pieces = 0;
        qint64 length = 0; // bytes taken
        std::shared_ptr<Sha256> hash; // of the bytes taken
        QFuture<void> hashing; // of the last piece taken
    };

    qint64 chunk = 4; // the piece size "toss.begin" asks for (any value, to test the phone)
    QMap<QString, qint64> failAt; // transfer id -> the piece index refused
    QMap<QString, Transfer> open; // transfers under way, by id
    QList<Transfer> received; // finished, in order
    QList<QString> cancelled; // ids withdrawn
    QList<QJsonObject> links; // the "toss.link" parameters
    std::function<void(const Transfer &)> arrived; // told of each file received whole
    std::function<void(const QString &)> linked; // told of each "toss.link" address
    bool keepBytes = true; // false: uploaded pieces are only hashed and counted
    // When set, the id of every transfer "toss.begin" opens, one at a time: a benchmark's pieces
    // are sealed before their transfer begins.
    std::optional<QString> fixedId;

    // How "toss.fetch" misbehaves for an offer.
    enum class FetchFault {
        BadBase64,    // every piece's data is not base64
        EmptyNotLast, // every piece after the first is empty, none is the last
        Endless,      // full pieces that never end
    };

    QJsonArray offers; // the inbox, in order; starts as its fixture
    QMap<QString, QByteArray> files; // what "toss.fetch" serves, by offer id
    QMap<QString, qint64> patterned; // offers whose bytes are made piece by piece: byte i is i % 251
    QList<qint64> pieceSizes{400}; // piece n is pieceSizes[n], or the last entry past the end
    QMap<QString, FetchFault> fetchFaults;

    // Adds an offer of `bytes` to the inbox ("size" is their count unless `offer` has one).
    void offer(QJsonObject offer, const QByteArray &bytes);
    // Adds an offer of `size` patterned bytes.
    void offerPattern(QJsonObject offer, qint64 size);
    static QByteArray pattern(qint64 offset, qint64 size);
    static QString sha256(const QByteArray &bytes);

    // What a person trying the app is offered instead: a photo, a PDF and a link, all takeable;
    // uploads go in pieces of a real computer's size.
    void offerDemo();
    // A sample photo as PNG (variants 0 to 2 differ), 1200 × 900.
    static QByteArray samplePhoto(int variant);
    // A one-page PDF that reads `title`.
    static QByteArray samplePdf(const QString &title);

    // The id the next "toss.begin" gets: "upload-1", "upload-2", ...
    QString nextId() const;

    void install(TestComputer &computer) override;
    // What "toss.fetch" answers, for a test that answers some calls otherwise.
    Outcome fetch(const Call &call) const;

private:
    qint64 pieceSize(qint64 index) const;
    void drop(const QString &id);

    int started = 0;
};

} // namespace peer
