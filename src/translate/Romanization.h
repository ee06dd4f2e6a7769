#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// A text's reading in Latin letters, worked out once per text on the thread pool: empty until it
// is ready, and a reading that comes back after the text has changed is dropped.
class Romanization : public QObject
{
    Q_OBJECT

public:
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

    Romanizer m_romanizer;
    QString m_text;
    quint64 m_texts = 0; // how many texts there have been, to tell a late reading
    QString m_reading;
};
