#pragma once

#include <QLocale>
#include <QString>

#include <utility>
#include <vector>

struct UCollator;

// Names in the order the locale's collator gives them (QCollator with numbers by their value and
// case aside), by keys made once per name: a batch's keys are written one after another into one
// buffer (no allocation per name), and each key carries its first 16 bytes inline, on which most
// comparisons settle without reading the rest. The C locale has no collation of its own: there the
// key is the name case folded, compared unit by unit. One thread at a time for a batch; keys of
// two batches of one locale compare with each other, on any thread.
class NameKeys
{
public:
    class Key
    {
    public:
        // Less than zero, zero or more than zero as `a` comes before `b`, with it or after it.
        static int compare(const Key &a, const Key &b);
        friend bool operator<(const Key &a, const Key &b) { return compare(a, b) < 0; }

    private:
        friend class NameKeys;
        // The first bytes of the collation key (or units of the folded name), most significant
        // first and zero past the end, so that two heads compare as what they start.
        quint64 m_head[2] = {0, 0};
        const void *m_whole = nullptr; // the collation key with its NUL, or the folded name
        qsizetype m_size = 0;          // the folded name's length
        bool m_folded = false;
    };

    explicit NameKeys(const QLocale &locale = QLocale());
    ~NameKeys();
    NameKeys(const NameKeys &) = delete;
    NameKeys &operator=(const NameKeys &) = delete;

    // Keys `name`; the number of its key, from 0 up.
    qsizetype add(const QString &name);
    qsizetype count() const { return qsizetype(m_spans.size()); }
    // The key numbered `n`: valid while the batch lives and no name is added to it.
    Key key(qsizetype n) const;

private:
    UCollator *m_collator = nullptr; // none: the names are folded
    std::vector<char> m_bytes;       // the collation keys, each with its NUL
    QString m_folded;                // the folded names, one after another
    std::vector<std::pair<qsizetype, qsizetype>> m_spans; // each key's start and length
};
