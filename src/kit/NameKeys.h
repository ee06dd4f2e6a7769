#pragma once

#include <QLocale>
#include <QString>

#include <utility>
#include <vector>

struct UCollator;

// Names in the order the locale's collator gives them (QCollator with numbers by their value and
// case aside), by keys made once per name: a batch's keys are written one after another into one
// buffer (no allocation per name), and a key's first 16 bytes, its head, can be held beside what
// it orders: most comparisons settle on the heads without reading the rest. The C locale has no
// collation of its own: there the key is the name case folded, as bytes that compare as its
// UTF-16 units do (QString's own comparison of the folded names). Names are
// added on one thread at a time; once added, keys of batches of one locale compare with each
// other on any thread.
class NameKeys
{
public:
    // A key's first 16 bytes, most significant first and zero past its end: two heads that
    // differ order their keys; alike, the whole keys decide.
    struct Head
    {
        quint64 high = 0;
        quint64 low = 0;
        friend bool operator==(const Head &, const Head &) = default;
        friend bool operator<(const Head &a, const Head &b)
        {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        }
    };

    explicit NameKeys(const QLocale &locale = QLocale());
    ~NameKeys();
    NameKeys(const NameKeys &) = delete;
    NameKeys &operator=(const NameKeys &) = delete;

    // Keys `name`; the number of its key, from 0 up.
    qsizetype add(const QString &name);
    qsizetype count() const { return qsizetype(m_spans.size()); }
    Head head(qsizetype n) const;
    // Less than zero, zero or more than zero as key `n` of `a` comes before key `m` of `b`, with
    // it or after it (two batches of one locale).
    static int compare(const NameKeys &a, qsizetype n, const NameKeys &b, qsizetype m);

private:
    UCollator *m_collator = nullptr; // none: the names are folded
    std::vector<char> m_bytes;       // the keys, each with its NUL
    std::vector<std::pair<qsizetype, qsizetype>> m_spans; // each key's start and length
};
