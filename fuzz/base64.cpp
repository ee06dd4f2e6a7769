// Base64 text as a piece of a download or a field of a record carries it: read from bytes and
// from UTF-16 text alike, it takes exactly what Qt's decoder takes when told to stop at any error,
// in groups of four (Qt also takes missing padding), and gives the same bytes. Any bytes written
// as base64 come out as Qt writes them, and read back as themselves.

#include "FuzzCheck.h"

#include <QString>

namespace {

std::optional<QByteArray> qtStrict(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? std::optional<QByteArray>(*decoded) : std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    const std::optional<QByteArray> expected = qtStrict(text);
    fuzz::require(wire::fromBase64(QByteArrayView(text)) == expected, "bytes decode as Qt's strict decoder does");
    fuzz::require(wire::fromBase64(QStringView(QString::fromLatin1(text))) == expected,
                  "Latin-1 text decodes as its bytes do");
    // One buffer for every input, as a download's pieces share one.
    static QByteArray into;
    const bool taken = wire::fromBase64Into(QByteArrayView(text), into);
    fuzz::require(taken == expected.has_value() && (!taken || into == *expected),
                  "decoding into a kept buffer gives the same bytes");
    // The input as UTF-16 code units: a unit beyond Latin-1 is never a digit.
    const QString wide(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    fuzz::require(wire::fromBase64(QStringView(wide)) == qtStrict(wide.toLatin1()),
                  "UTF-16 text decodes as its Latin-1 does");
    const QByteArray written = wire::toBase64(QByteArrayView(text));
    fuzz::require(written == text.toBase64(), "bytes are written as Qt writes them");
    fuzz::require(wire::fromBase64(QByteArrayView(written)) == text, "written text reads back as its bytes");
    return 0;
}
