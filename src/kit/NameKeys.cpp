#include "kit/NameKeys.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

NameKeys::NameKeys(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return;
    // The collator QCollator makes for the locale, numeric and case-insensitive: the same name,
    // normalisation, strength, numbers and punctuation, so the keys are the bytes its sort keys
    // hold and the order is its own.
    const QByteArray name = locale.bcp47Name().replace(u'-', u'_').toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status))
        return; // the names are folded, as where the locale has no collation
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return;
    }
    m_collator = collator;
}

NameKeys::~NameKeys()
{
    if (m_collator)
        ucol_close(m_collator);
}

qsizetype NameKeys::add(const QString &name)
{
    if (!m_collator) {
        // The folded name's units as bytes that compare as the units do: one byte for a unit of
        // ASCII, three (4, 6 and 6 bits, each above ASCII) for any other, so a head holds 16
        // letters of a name in Latin letters.
        const QString folded = name.toCaseFolded();
        const size_t start = m_bytes.size();
        for (const QChar unit : folded) {
            const char16_t u = unit.unicode();
            if (u < 0x80) {
                m_bytes.push_back(char(u));
                continue;
            }
            m_bytes.push_back(char(0x80 | (u >> 12)));
            m_bytes.push_back(char(0x80 | ((u >> 6) & 0x3f)));
            m_bytes.push_back(char(0x80 | (u & 0x3f)));
        }
        m_bytes.push_back(0);
        m_spans.emplace_back(qsizetype(start), qsizetype(m_bytes.size() - start));
        return count() - 1;
    }
    const auto *units = reinterpret_cast<const UChar *>(name.utf16());
    const auto length = int32_t(std::min<qsizetype>(name.size(), INT32_MAX));
    const size_t start = m_bytes.size();
    // Room for most keys at the first try: a few bytes for each unit at two levels.
    size_t room = 16 + 3 * size_t(length);
    m_bytes.resize(start + room);
    int32_t size = ucol_getSortKey(m_collator, units, length, reinterpret_cast<uint8_t *>(m_bytes.data() + start),
                                   int32_t(room));
    if (size > int32_t(room)) {
        room = size_t(size);
        m_bytes.resize(start + room);
        size = ucol_getSortKey(m_collator, units, length, reinterpret_cast<uint8_t *>(m_bytes.data() + start),
                               int32_t(room));
    }
    if (size <= 0 || size > int32_t(room)) {
        // No key: as the collator's empty one, which comes first.
        m_bytes[start] = 0;
        size = 1;
    }
    m_bytes.resize(start + size_t(size));
    m_spans.emplace_back(qsizetype(start), qsizetype(size));
    return count() - 1;
}

auto NameKeys::head(qsizetype n) const -> Head
{
    const auto [start, size] = m_spans[size_t(n)];
    quint64 head[2] = {0, 0};
    // A key holds no NUL before its end, so the bytes up to it are all of it.
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_bytes.data() + start);
    for (qsizetype at = 0; at < std::min<qsizetype>(size - 1, 16); ++at)
        head[at / 8] |= quint64(bytes[at]) << (56 - 8 * (at % 8));
    return {head[0], head[1]};
}

int NameKeys::compare(const NameKeys &a, qsizetype n, const NameKeys &b, qsizetype m)
{
    const Head first = a.head(n);
    const Head second = b.head(m);
    if (first != second)
        return first < second ? -1 : 1;
    return std::strcmp(a.m_bytes.data() + a.m_spans[size_t(n)].first, b.m_bytes.data() + b.m_spans[size_t(m)].first);
}
