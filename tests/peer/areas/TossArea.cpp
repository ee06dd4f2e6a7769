/*
 * Plays the computer's side of passing files both ways. Towards the phone, offers are listed and
 * their bytes served in indexed pieces, from memory or from a computed pattern, with faults that
 * can be set for an id. From the phone, a transfer is begun, fed pieces strictly in order and
 * ended with a SHA-256 that must match; it lives in `open` until it is ended or cancelled. The
 * pieces are hashed on the thread pool, one at a time for each transfer. Hand-written base64
 * routines carry the bytes in both directions, and sample pictures and PDFs are made on the spot.
 */
#include "TossArea.h"

#include "TestComputer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cstring>

namespace peer {

namespace {

Outcome note(const char *message)
{
    return Outcome::success(QJsonObject{{QStringLiteral("message"), QString::fromLatin1(message)}});
}

QString text(const Call &call, const char *key)
{
    // A missing or non-text parameter reads as an empty string, which the handlers then treat like
    // any other id or digest.
    return call.params.value(QLatin1String(key)).toString();
}

// The value of each base64 digit; 0xff for every other character below 128.
constexpr std::array<quint8, 128> digits = [] {
    std::array<quint8, 128> table{};
    // 0xff cannot be mistaken for a digit, whose value is at most 63.
    table.fill(0xff);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (quint8 i = 0; i < 64; ++i)
        table[size_t(quint8(alphabet[i]))] = i;
    return table;
}();

// Appends the padded base64 of `bytes` to `out`, two characters at a time from a table of every
// 12-bit pair: a piece of megabytes is encoded straight into its reply.
void appendBase64(QByteArray &out, QByteArrayView bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const std::array<std::array<char, 2>, 4096> pairs = [] {
        std::array<std::array<char, 2>, 4096> table{};
        // The upper six bits choose the first character and the lower six the second: entry 65 is
        // 1 and 1, so "BB".
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = {alphabet[i >> 6], alphabet[i & 63]};
        return table;
    }();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3;
    const qsizetype rest = bytes.size() % 3;
    // What `out` already holds is kept; `fetch()` has put the start of its JSON there.
    const qsizetype start = out.size();
    // A begun group of three bytes still takes four characters. The pointer is taken only after
    // this, as resizing may move the buffer.
    out.resize(start + (whole + (rest ? 1 : 0)) * 4);
    char *text = out.data() + start;
    for (qsizetype i = 0; i < whole; ++i, in += 3, text += 4) {
        // Three bytes make 24 bits, which are two table entries: the upper 12 bits give the first
        // two characters, the lower 12 the last two.
        const unsigned group = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | unsigned(in[2]);
        std::memcpy(text, pairs[group >> 12].data(), 2);
        std::memcpy(text + 2, pairs[group & 0xfff].data(), 2);
    }
    if (rest) {
        // The missing bytes count as zero bits, and "=" stands for each of them: the single byte
        // 0x4D gives digits 19 and 16, so "TQ==".
        const unsigned group = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0);
        text[0] = alphabet[group >> 18];
        text[1] = alphabet[(group >> 12) & 63];
        text[2] = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        text[3] = '=';
    }
}

// The 12 bits of each pair of base64 digits, indexed by the two characters' bytes; a pair with a
// character outside the alphabet has bit 15 set.
const std::array<quint16, 65536> &digitPairs()
{
    static const std::array<quint16, 65536> table = [] {
        std::array<quint16, 65536> pairs{};
        for (size_t first = 0; first < 256; ++first) {
            for (size_t second = 0; second < 256; ++second) {
                // Bytes from 128 up are marked invalid here, since `digits` has no entry for them.
                // Every byte pair thus has an entry, and the decoder needs no bounds check.
                const quint8 high = first < 128 ? digits[first] : 0xff;
                const quint8 low = second < 128 ? digits[second] : 0xff;
                // Two digits fill bits 0 to 11, so bit 15 is free to serve as the mark.
                pairs[first << 8 | second] = high == 0xff || low == 0xff ? 0x8000 : quint16(high << 6 | low);
            }
        }
        return pairs;
    }();
    return table;
}

// Groups of four digits with "=" or "==" only at the very end, decoded straight from the text
// a pair of digits at a time (a piece of megabytes is decoded as fast as it arrives); nothing
// for any other text.
std::optional<QByteArray> decodePlain(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // "==" has to be tried first, because such a text also ends with "=".
    const qsizetype padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    // Four digits give three bytes, less one for each "=": eight characters ending in "==" give 4
    // bytes. An empty text gives an empty array, which is a success and not a refusal.
    QByteArray bytes(text.size() / 4 * 3 - padding, Qt::Uninitialized);
    char *out = bytes.data();
    const std::array<quint16, 65536> &pairs = digitPairs();
    const auto *in = reinterpret_cast<const quint8 *>(text.data());
    const auto pair = [&pairs](const quint8 *at) { return quint32(pairs[size_t(at[0]) << 8 | at[1]]); };
    quint32 seen = 0; // the pairs or'ed together: bit 15 marks a character outside the alphabet
    // A padded last group is kept out of the loop: its "=" would be marked as outside the
    // alphabet, and three bytes would overrun the array.
    const qsizetype whole = text.size() - (padding ? 4 : 0);
    for (qsizetype at = 0; at < whole; at += 4, out += 3) {
        const quint32 high = pair(in + at);
        const quint32 low = pair(in + at + 2);
        // Bad characters are only gathered here and judged once after the loop, which keeps the
        // loop free of branches. Bytes made from them are never returned.
        seen |= high | low;
        const quint32 v = high << 12 | low;
        out[0] = char(v >> 16);
        out[1] = char(v >> 8);
        out[2] = char(v);
    }
    // The last group yields one byte from two digits or two bytes from three: "TQ==" gives 0x4D.
    // Only as many bytes are written as the array has room for.
    if (padding) {
        const quint8 *last = in + whole;
        const quint32 high = pair(last);
        seen |= high;
        quint32 v = high << 12;
        if (padding == 1) {
            // The third digit stands beside "=", so the pair table would reject it; it is looked
            // up singly, with the same guard for bytes from 128 up.
            const quint8 third = last[2] < 128 ? digits[last[2]] : 0xff;
            seen |= third == 0xff ? 0x8000 : 0;
            v |= quint32(third & 63) << 6;
        }
        out[0] = char(v >> 16);
        if (padding == 1)
            out[1] = char(v >> 8);
    }
    if (seen & 0x8000)
        return std::nullopt;
    return bytes;
}

// Standard base64 with its padding, and nothing else; `text` is UTF-8.
std::optional<QByteArray> strictBase64(QByteArrayView text)
{
    if (auto bytes = decodePlain(text))
        return bytes;
    // Whatever the plain form does not cover is left to Qt's verdict.
    if (text.size() % 4 != 0)
        return std::nullopt;
    // The text is copied only on this path, after the plain decoder has turned it down.
    const auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The bytes of a piece's "data", read from its UTF-8 when it is long.
std::optional<QByteArray> pieceData(const Call &call)
{
    // The "toss.chunk" handler is registered with `LongTexts::Apart`, so a long "data" is looked
    // for in `longTexts` first and a short one among the ordinary parameters.
    const auto longText = call.longTexts.constFind(QStringLiteral("data"));
    if (longText != call.longTexts.constEnd())
        return strictBase64(*longText);
    return strictBase64(text(call, "data").toUtf8());
}

} // namespace

void TossArea::offer(QJsonObject offer, const QByteArray &bytes)
{
    // A size the caller gives is kept even if it differs from the bytes, so an offer can announce
    // something other than what `fetch()` serves.
    if (!offer.contains(QStringLiteral("size")))
        offer.insert(QStringLiteral("size"), double(bytes.size()));
    files.insert(offer.value(QStringLiteral("id")).toString(), bytes);
    offers.append(offer);
}

void TossArea::offerPattern(QJsonObject offer, qint64 size)
{
    // Only the length is stored and `fetch()` computes each piece, so a very large offer costs no
    // memory. Here the size always replaces one given in `offer`.
    offer.insert(QStringLiteral("size"), double(size));
    patterned.insert(offer.value(QStringLiteral("id")).toString(), size);
    offers.append(offer);
}

QByteArray TossArea::pattern(qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The byte at position p of the file is p % 251, whatever piece it comes in: `pattern(250, 3)`
    // is 250, 0, 1. At most one period is computed singly.
    const qint64 period = std::min<qint64>(size, 251);
    for (qint64 i = 0; i < period; ++i)
        bytes[i] = char((offset + i) % 251);
    // The rest repeats the first whole periods, in copies that double.
    for (qint64 filled = period; filled < size; filled *= 2)
        std::memcpy(bytes.data() + filled, bytes.constData(), size_t(std::min(filled, size - filled)));
    return bytes;
}

QString TossArea::sha256(const QByteArray &bytes)
{
    // Lowercase hex, the same form that "toss.end" compares with.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void TossArea::offerDemo()
{
    chunk = 256 * 1024; // what a computer asks for, where the tests' tiny pieces would crawl
    // Offers and their bytes are emptied first, so calling this again does not list the demo items
    // twice.
    offers = QJsonArray();
    files.clear();
    offer(QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-photo")},
                      {QStringLiteral("name"), QStringLiteral("Harbour at dusk.png")},
                      {QStringLiteral("kind"), QStringLiteral("photo")}},
          samplePhoto(0));
    // Made once and used twice, so the digest in the offer belongs to exactly the bytes served.
    const QByteArray pdf = samplePdf(QStringLiteral("Quarterly report"));
    offer(QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-pdf")},
                      {QStringLiteral("name"), QStringLiteral("Quarterly report.pdf")},
                      {QStringLiteral("kind"), QStringLiteral("file")},
                      {QStringLiteral("sha256"), sha256(pdf)}},
          pdf);
    offer(QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-link")},
                      {QStringLiteral("name"), QStringLiteral("Kestrel guide")},
                      {QStringLiteral("kind"), QStringLiteral("link")},
                      {QStringLiteral("size"), 0},
                      {QStringLiteral("link"), QStringLiteral("https://kestrel.example.net/guide")}},
          {});
}

QByteArray TossArea::samplePhoto(int variant)
{
    static const QColor skies[3][2] = {{QColor(0x2a, 0x3d, 0x8f), QColor(0xf0, 0x9a, 0x2e)},
                                       {QColor(0x4c, 0x9b, 0xf0), QColor(0xd8, 0xee, 0xff)},
                                       {QColor(0x3a, 0x1c, 0x5c), QColor(0xe8, 0x83, 0x0c)}};
    static const QColor grounds[3] = {QColor(0x1d, 0x4e, 0x7a), QColor(0x2d, 0xb8, 0x84), QColor(0x5c, 0x3a, 0x1c)};
    // Keeps the index inside both colour tables: anything below 0 is drawn as 0, anything above 2
    // as 2.
    const int v = std::clamp(variant, 0, 2);
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, skies[v][0]);
    sky.setColorAt(1, skies[v][1]);
    painter.fillRect(0, 0, 1200, 600, sky);
    painter.fillRect(0, 600, 1200, 300, grounds[v]);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xd4, 0x6a));
    // The variant also moves the disc, right and up from the horizon at 600: its centre is (300,
    // 600) for 0 and (900, 440) for 2.
    painter.drawEllipse(QPointF(300 + 300 * v, 600 - 80 * v), 120, 120);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray TossArea::samplePdf(const QString &title)
{
    // The title goes into a PDF string: only plain letters, digits and spaces.
    QByteArray text;
    for (const QChar c : title)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            text += char(c.unicode());
        else if (c == u' ')
            text += ' ';
    const QByteArray content = "BT /F1 28 Tf 72 720 Td (" + text + ") Tj ET";
    // The order matters: an object's number is its place in this list plus one, and references
    // such as "4 0 R" rely on it.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Noted before the object is appended, since the table below needs the byte at which each
        // object starts.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // One entry more than there are objects, because entry 0 is the head of the free list.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // PDF wants each entry exactly 20 bytes long: ten digits, the ten characters that follow, with
    // the space before the line break among them.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

qint64 TossArea::pieceSize(qint64 index) const
{
    // With sizes 100 and 200, piece 0 has 100 bytes and each later one 200; with none listed each
    // piece has 400.
    return pieceSizes.value(index, pieceSizes.isEmpty() ? 400 : pieceSizes.last());
}

Outcome TossArea::fetch(const Call &call) const
{
    const QString id = text(call, "id");
    if (!files.contains(id) && !patterned.contains(id))
        return Outcome::refusal(QStringLiteral("That isn't on offer any more."));
    const qint64 index = qint64(call.params.value(QStringLiteral("index")).toDouble(-1));
    // The sizes listed, then the last of them over and over: the offset is found in one sum, not
    // by adding up every piece before (a file of a thousand pieces asks a thousand times).
    qint64 offset = 0;
    // With sizes 100 and 200, piece 4 starts at 100 + 200 for the listed ones plus (4 - 2) × 200,
    // so at 700.
    const qint64 listed = std::clamp<qint64>(index, 0, pieceSizes.size());
    for (qint64 i = 0; i < listed; ++i)
        offset += pieceSizes.at(i);
    if (index > listed)
        offset += (index - listed) * pieceSize(index);
    const qint64 size = patterned.contains(id) ? patterned.value(id) : files.value(id).size();
    // The final piece is cut to what is left, and an index beyond the end gives an empty piece,
    // not a refusal.
    const qint64 length = std::clamp<qint64>(size - offset, 0, pieceSize(index));
    QByteArray piece = patterned.contains(id) ? pattern(offset, length) : files.value(id).mid(offset, length);
    // Also true when the piece ends exactly at the end, so no empty piece has to follow. A file of
    // 750 or 900 bytes read in pieces of 200 from 700 is done.
    bool last = offset + pieceSize(index) >= size;
    std::optional<QByteArray> data; // in place of the piece's base64
    // An id without a fault gets -1, which matches no case and leaves the honest piece in place.
    switch (fetchFaults.value(id, FetchFault(-1))) {
    case FetchFault::BadBase64:
        // The space puts this outside the base64 alphabet.
        data = "bm90 YmFzZTY0";
        break;
    case FetchFault::EmptyNotLast:
        // The first piece is real; each one after it is empty and still promises more.
        if (index > 0)
            data = QByteArray();
        last = false;
        break;
    case FetchFault::Endless:
        // Full pieces of filler at any index, with the end never announced.
        data = QByteArray(pieceSize(index), 'x').toBase64();
        last = false;
        break;
    }
    // Written as Qt writes {"data": ..., "last": ...}; base64 needs no escapes.
    QByteArray json;
    // Room for the envelope the reply puts around it, too.
    json.reserve((data ? data->size() : piece.size() / 3 * 4 + 4) + 160);
    json += R"({"data":")";
    if (data)
        json += *data;
    else
        appendBase64(json, piece);
    json += last ? R"(","last":true})" : R"(","last":false})";
    return Outcome::successText(std::move(json));
}

void TossArea::drop(const QString &id)
{
    for (qsizetype i = 0; i < offers.size(); ++i) {
        if (offers.at(i).toObject().value(QStringLiteral("id")).toString() == id) {
            // Only the listing goes; the bytes stay in `files` or `patterned`, so the id can still
            // be fetched. The loop must stop here, as the indexes have shifted. An unknown id
            // changes nothing.
            offers.removeAt(i);
            return;
        }
    }
}

QString TossArea::nextId() const
{
    // Has to be asked before `started` is raised, as "toss.begin" does, so that the first transfer
    // is "upload-1".
    return fixedId ? *fixedId : QStringLiteral("upload-%1").arg(started + 1);
}

void TossArea::install(TestComputer &computer)
{
    // The fixture is dereferenced without a fallback, so "toss.inbox" must have one.
    offers = computer.fixture(QStringLiteral("toss.inbox"))->toObject().value(QStringLiteral("offers")).toArray();
    // `offers` is read at each call, so later offers and drops show up. The computer is held by
    // reference and must outlive the handler.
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
        if (linked)
            linked(call.params.value(u"url").toString());
        return note("Opened on the computer.");
    });
    computer.handle(QStringLiteral("toss.begin"), [this](const Call &call) {
        const QString id = nextId();
        ++started;
        // Under a `fixedId`, beginning again replaces the transfer still open with that id. The
        // hash is shared so that a pool task can keep it alive after its transfer has gone.
        open.insert(id,
                    Transfer{text(call, "name"),
                             text(call, "kind"),
                             qint64(call.params.value(QStringLiteral("size")).toDouble()),
                             {},
                             0,
                             0,
                             std::make_shared<Sha256>(),
                             {}});
        return Outcome::success(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("chunk"), double(chunk)}});
    });
    computer.handle(
        QStringLiteral("toss.chunk"),
        [this](const Call &call) {
            const auto transfer = open.find(text(call, "id"));
            if (transfer == open.end())
                return Outcome::refusal(QStringLiteral("No such transfer."));
            const qint64 index = qint64(call.params.value(QStringLiteral("index")).toDouble(-1));
            // Only the next piece in order is taken; a skipped one, a repeated one and a missing
            // index, read as -1, are all refused. The running hash depends on this order.
            if (index != transfer->pieces)
                return Outcome::refusal(QStringLiteral("A piece is missing."));
            // Refused before anything is changed, so the transfer still waits for this same piece.
            // The default of -1 never matches, as `index` equals a count here.
            if (failAt.value(transfer.key(), -1) == index)
                return Outcome::refusal(QStringLiteral("The piece got lost."));
            const auto bytes = pieceData(call);
            if (!bytes)
                return Outcome::refusal(QStringLiteral("That piece isn't base64."));
            // The length and the hash are kept up either way, so a large transfer can be verified
            // without holding its bytes.
            if (keepBytes)
                transfer->bytes += *bytes;
        // Hashed on the thread pool while the answer goes back, each piece after the one before.
            transfer->hashing.waitForFinished();
            // The task owns its own references to the hash and the bytes, not to the transfer,
            // which may be erased meanwhile. The wait before it keeps two tasks from adding to one
            // hash at once or out of order.
            transfer->hashing = QtConcurrent::run([hash = transfer->hash, taken = *bytes] { hash->add(taken); });
            transfer->length += bytes->size();
            ++transfer->pieces;
            return note("Piece taken.");
        },
        TestComputer::LongTexts::Apart);
    computer.handle(QStringLiteral("toss.end"), [this](const Call &call) {
        const auto transfer = open.find(text(call, "id"));
        if (transfer == open.end())
            return Outcome::refusal(QStringLiteral("No such transfer."));
        // The last piece may still be in the pool, and the digest is only complete once it has
        // been added.
        transfer->hashing.waitForFinished();
        const QString digest = QString::fromLatin1(transfer->hash->result().toHex());
        // Compared as text, so the phone must send lowercase hex. After a mismatch the transfer
        // stays open and can still be cancelled.
        if (text(call, "sha256") != digest)
            return Outcome::refusal(QStringLiteral("The file didn't arrive whole."));
        // Copied out and announced before the erase below, which ends the life of what `transfer`
        // points at.
        received << *transfer;
        if (arrived)
            arrived(*transfer);
        open.erase(transfer);
        return note("Saved.");
    });
    computer.handle(QStringLiteral("toss.cancel"), [this](const Call &call) {
        // Noted even if no such transfer is open, so a test sees each cancel that was sent.
        // Hashing still under way is not waited for.
        cancelled << text(call, "id");
        open.remove(text(call, "id"));
        return note("Withdrawn.");
    });
}

} // namespace peer
