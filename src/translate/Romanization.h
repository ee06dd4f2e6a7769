#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A text's reading in Latin letters, worked out once per text on the thread pool: empty until it
// is ready, and a reading that comes back after the text has changed is dropped. A text longer
// than headLength is also read from its start alone beside it, and that reading shows until the
// whole one comes: a long text takes seconds to read whole.
class Romanization : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype headLength = 4 * 1024;

    // Gives a text's Latin letters; called on the thread pool.
    using Romanizer = std::function<std::optional<QString>(const QString &)>;

    explicit Romanization(QObject *parent = nullptr);

    void setRomanizer(Romanizer romanizer) { m_romanizer = std::move(romanizer); }

    // Reads `text` from now on; nothing is worked out again for the text already read.
    void read(const QString &text);
    QString reading() const { return m_reading; }

signals:
    void readingChanged();

private:
    void setReading(const QString &reading);
    // Reads `text` on the pool; `done` takes the reading while the text is the one read.
    template<class Done>
    void readElsewhere(const QString &text, Done done);

    Romanizer m_romanizer;
    QString m_text;
    quint64 m_texts = 0; // how many texts there have been, to tell a late reading
    QString m_reading;
    bool m_whole = false; // the reading is the whole text's
};
