#include "TossArea.h"

#include "TestComputer.h"

#include <QCryptographicHash>

#include <algorithm>

namespace peer {

namespace {

Outcome note(const char *message)
{
    return Outcome::success(QJsonObject{{QStringLiteral("message"), QString::fromLatin1(message)}});
}

QString text(const Call &call, const char *key)
{
    return call.params.value(QLatin1String(key)).toString();
}

// Standard base64 with its padding, and nothing else.
std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

void TossArea::offer(QJsonObject offer, const QByteArray &bytes)
{
    if (!offer.contains(QStringLiteral("size")))
        offer.insert(QStringLiteral("size"), double(bytes.size()));
    files.insert(offer.value(QStringLiteral("id")).toString(), bytes);
    offers.append(offer);
}

void TossArea::offerPattern(QJsonObject offer, qint64 size)
{
    offer.insert(QStringLiteral("size"), double(size));
    patterned.insert(offer.value(QStringLiteral("id")).toString(), size);
    offers.append(offer);
}

QByteArray TossArea::pattern(qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((offset + i) % 251);
    return bytes;
}

QString TossArea::sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

qint64 TossArea::pieceSize(qint64 index) const
{
    return pieceSizes.value(index, pieceSizes.isEmpty() ? 400 : pieceSizes.last());
}

Outcome TossArea::fetch(const Call &call) const
{
    const QString id = text(call, "id");
    if (!files.contains(id) && !patterned.contains(id))
        return Outcome::refusal(QStringLiteral("That isn't on offer any more."));
    const qint64 index = qint64(call.params.value(QStringLiteral("index")).toDouble(-1));
    qint64 offset = 0;
    for (qint64 i = 0; i < index; ++i)
        offset += pieceSize(i);
    const qint64 size = patterned.contains(id) ? patterned.value(id) : files.value(id).size();
    const qint64 length = std::clamp<qint64>(size - offset, 0, pieceSize(index));
    QByteArray piece = patterned.contains(id) ? pattern(offset, length) : files.value(id).mid(offset, length);
    bool last = offset + pieceSize(index) >= size;
    QString data = QString::fromLatin1(piece.toBase64());
    switch (fetchFaults.value(id, FetchFault(-1))) {
    case FetchFault::BadBase64:
        data = QStringLiteral("bm90 YmFzZTY0");
        break;
    case FetchFault::EmptyNotLast:
        data = index == 0 ? data : QString();
        last = false;
        break;
    case FetchFault::Endless:
        data = QString::fromLatin1(QByteArray(pieceSize(index), 'x').toBase64());
        last = false;
        break;
    }
    return Outcome::success(QJsonObject{{QStringLiteral("data"), data}, {QStringLiteral("last"), last}});
}

void TossArea::drop(const QString &id)
{
    for (qsizetype i = 0; i < offers.size(); ++i) {
        if (offers.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
            offers.removeAt(i);
            return;
        }
    }
}

QString TossArea::nextId() const
{
    return QStringLiteral("upload-%1").arg(started + 1);
}

void TossArea::install(TestComputer &computer)
{
    offers = computer.fixture(QStringLiteral("toss.inbox"))->toObject().value(QStringLiteral("offers")).toArray();
    computer.handle(QStringLiteral("toss.inbox"), [this, &computer](const Call &) {
        return Outcome::success(QJsonObject{{QStringLiteral("offers"), offers},
                                            {QStringLiteral("macName"), computer.name()},
                                            {QStringLiteral("receiving"), QStringLiteral("Drop files here")}});
    });
    computer.handle(QStringLiteral("toss.fetch"), [this](const Call &call) { return fetch(call); });
    computer.handle(QStringLiteral("toss.taken"), [this](const Call &call) {
        drop(text(call, "id"));
        return note("Taken.");
    });
    computer.handle(QStringLiteral("toss.decline"), [this](const Call &call) {
        drop(text(call, "id"));
        return note("Declined.");
    });
    computer.handle(QStringLiteral("toss.link"), [this](const Call &call) {
        links << call.params;
        return note("Opened on the computer.");
    });
    computer.handle(QStringLiteral("toss.begin"), [this](const Call &call) {
        const QString id = nextId();
        ++started;
        open.insert(id,
                    Transfer{text(call, "name"),
                             text(call, "kind"),
                             qint64(call.params.value(QStringLiteral("size")).toDouble()),
                             {},
                             0,
                             0,
                             std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256)});
        return Outcome::success(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("chunk"), double(chunk)}});
    });
    computer.handle(QStringLiteral("toss.chunk"), [this](const Call &call) {
        const auto transfer = open.find(text(call, "id"));
        if (transfer == open.end())
            return Outcome::refusal(QStringLiteral("No such transfer."));
        const qint64 index = qint64(call.params.value(QStringLiteral("index")).toDouble(-1));
        if (index != transfer->pieces)
            return Outcome::refusal(QStringLiteral("A piece is missing."));
        if (failAt.value(transfer.key(), -1) == index)
            return Outcome::refusal(QStringLiteral("The piece got lost."));
        const auto bytes = strictBase64(text(call, "data"));
        if (!bytes)
            return Outcome::refusal(QStringLiteral("That piece isn't base64."));
        if (keepBytes)
            transfer->bytes += *bytes;
        transfer->hash->addData(*bytes);
        transfer->length += bytes->size();
        ++transfer->pieces;
        return note("Piece taken.");
    });
    computer.handle(QStringLiteral("toss.end"), [this](const Call &call) {
        const auto transfer = open.find(text(call, "id"));
        if (transfer == open.end())
            return Outcome::refusal(QStringLiteral("No such transfer."));
        const QString digest = QString::fromLatin1(transfer->hash->result().toHex());
        if (text(call, "sha256") != digest)
            return Outcome::refusal(QStringLiteral("The file didn't arrive whole."));
        received << *transfer;
        open.erase(transfer);
        return note("Saved.");
    });
    computer.handle(QStringLiteral("toss.cancel"), [this](const Call &call) {
        cancelled << text(call, "id");
        open.remove(text(call, "id"));
        return note("Withdrawn.");
    });
}

} // namespace peer
