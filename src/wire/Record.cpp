/*
 * Holds the shared helpers behind reading and writing records: error places as text, a small cache
 * that lets repeated texts share one string, strict checks for UUIDs and whole numbers, and the
 * writers for doubles and free-form JSON. Problems in reading leave as DecodeError and those in
 * writing as EncodeError, while the two optional-returning helpers report a mismatch as nothing.
 */
#include "wire/Record.h"

#include <QVariant>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace wire {

// Walks from the innermost step out to the root, hence the prepending: "name" in item 2 of "apps"
// grows from ".name" to "[2].name" to ".apps[2].name", and the leading dot is cut at the end. A
// step with neither key nor index adds nothing.
QString Path::text() const
{
    QString text;
    for (const Path *p = this; p; p = p->parent) {
        // Tests the pointer and not the length, so an empty key that has data still counts as a
        // key.
        if (p->key.data())
            text.prepend(QLatin1Char('.') + QString::fromUtf8(p->key.data(), qsizetype(p->key.size())));
        else if (p->index >= 0)
            text.prepend(QStringLiteral("[%1]").arg(p->index));
    }
    return text.isEmpty() ? QStringLiteral("the value") : text.mid(text.startsWith(u'.') ? 1 : 0);
}

// Always throws, so callers such as wholeNumber need no return after it.
void fail(const Path &path, const char *problem)
{
    throw DecodeError(path.text() + QLatin1Char(' ') + QString::fromLatin1(problem));
}

namespace {

// A table of about one slot per 256 bytes of text, 16 to 16,384 slots (640 KiB).
size_t slotsFor(qsizetype textBytes)
{
    // A power of two lets a mask pick the slot: 1,000,000 bytes give 3906, rounded up to 4096
    // slots, and the mask 4095.
    return std::bit_ceil(size_t(std::clamp<qsizetype>(textBytes / 256, 16, 16384)));
}

// A hash of a short text, eight bytes at a time.
size_t hashOf(std::string_view utf8)
{
    // Starting from the length keeps apart texts that differ only in zero bytes at the end, since
    // the last word is padded with zeros.
    quint64 h = quint64(utf8.size()) * 0x9e3779b97f4a7c15u;
    const char *at = utf8.data();
    for (size_t left = utf8.size(); left > 0;) {
        quint64 word = 0;
        const size_t n = std::min<size_t>(left, 8);
        std::memcpy(&word, at, n);
        h = (h ^ word) * 0xff51afd7ed558ccdu;
        h ^= h >> 32;
        at += n;
        left -= n;
    }
    return size_t(h ^ (h >> 29));
}

} // namespace

SharedTexts::SharedTexts(qsizetype textBytes) : m_mask(slotsFor(textBytes) - 1) {}

SharedTexts::~SharedTexts() = default;

QString SharedTexts::take(std::string_view utf8, const QString *was)
{
    // The table is allocated at the first text, so an unused cache costs no slots.
    if (!m_slots)
        m_slots = std::make_unique<Slot[]>(m_mask + 1);
    Slot &slot = m_slots[hashOf(utf8) & m_mask];
    // Compares the whole text, so two texts that fall on the same slot are never confused; the
    // newer one just replaces the older below.
    if (slot.utf8 == utf8)
        return slot.text;
    QString text = json::textOf(utf8);
    // Takes over the equal earlier string, whose buffer QString shares, and lets the new copy go.
    if (was && *was == text)
        text = *was;
    slot.utf8 = utf8;
    slot.text = text;
    return text;
}

std::optional<QUuid> hyphenatedUuid(QStringView text)
{
    // QUuid::fromString also takes other spellings, such as one in braces, so the form is checked
    // first: 32 hexadecimal digits and 4 hyphens.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

// Gives the value back unchanged when it fits qint64: 3.0 passes, while 3.5, NaN and 2^63 fail.
// The upper bound is excluded because converting 2^63 to qint64 would be undefined.
double wholeNumber(double value, const Path &path)
{
    // The signed 64-bit range is [-2^63, 2^63); both bounds are exact doubles.
    if (!std::isfinite(value) || std::trunc(value) != value || value < -9223372036854775808.0
        || value >= 9223372036854775808.0)
        fail(path, "expected a whole number");
    return value;
}

std::optional<qint64> node::exactInteger(const QJsonValue &v)
{
    // The variant's type shows whether the JSON value is held as an integer or as a double; a
    // double gives nothing, not a rounded number.
    const QVariant number = v.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    return std::nullopt;
}

void Coder<double>::write(json::TextWriter &w, double v)
{
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(v))
        throw EncodeError(QStringLiteral("a number that is not finite can't be written"));
    w.number(v);
}

void Coder<JSONValue>::write(json::TextWriter &w, const JSONValue &v)
{
    try {
        w.value(v);
    } catch (const JSONWriteError &error) {
        // Turns the JSON writer's error into EncodeError, the type the double writer throws too,
        // so a caller has one type to catch.
        throw EncodeError(QString::fromStdString(error.what()));
    }
}

} // namespace wire
