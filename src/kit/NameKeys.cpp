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
        const QString folded = name.toCaseFolded();
        m_spans.emplace_back(m_folded.size(), folded.size());
        m_folded.append(folded);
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
    if (!m_collator) {
        const auto *units = reinterpret_cast<const char16_t *>(m_folded.utf16()) + start;
        for (qsizetype at = 0; at < std::min<qsizetype>(size, 8); ++at)
            head[at / 4] |= quint64(units[at]) << (48 - 16 * (at % 4));
    } else {
        // A key holds no NUL before its end, so the bytes up to it are all of it.
        const auto *bytes = reinterpret_cast<const unsigned char *>(m_bytes.data() + start);
        for (qsizetype at = 0; at < std::min<qsizetype>(size - 1, 16); ++at)
            head[at / 8] |= quint64(bytes[at]) << (56 - 8 * (at % 8));
    }
    return {head[0], head[1]};
}

int NameKeys::compare(const NameKeys &a, qsizetype n, const NameKeys &b, qsizetype m)
{
    const Head first = a.head(n);
    const Head second = b.head(m);
    if (first != second)
        return first < second ? -1 : 1;
    const auto [start, size] = a.m_spans[size_t(n)];
    const auto [otherStart, otherSize] = b.m_spans[size_t(m)];
    if (!a.m_collator)
        return QStringView(a.m_folded)
            .sliced(start, size)
            .compare(QStringView(b.m_folded).sliced(otherStart, otherSize));
    return std::strcmp(a.m_bytes.data() + start, b.m_bytes.data() + otherStart);
}
