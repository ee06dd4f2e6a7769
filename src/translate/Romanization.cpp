/*
 * Keeps a reading of the latest text, worked out on the thread pool. A long text is sent twice,
 * its start and then the whole, so that something can show early.
 */
#include "translate/Romanization.h"

#include "translate/PhoneLanguages.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

Romanization::Romanization(QObject *parent) : QObject(parent), m_romanizer(PhoneLanguages::romanized) {}

void Romanization::read(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The count marks results still under way as stale, even when the same text comes back later
    // (A, B, A).
    ++m_texts;
    m_whole = false;
    setReading(QString());
    if (text.isEmpty())
        return;
    // The start goes first, so a busy pool takes it up before the whole.
    if (text.size() > headLength) {
        readElsewhere(text.left(PhoneLanguages::headEnd(text, headLength)), [this](const QString &reading) {
            // The two runs may end in either order; a late start must not replace the whole.
            if (!m_whole)
                setReading(reading);
        });
    }
    readElsewhere(text, [this](const QString &reading) {
        m_whole = true;
        setReading(reading);
    });
}

template<class Done>
void Romanization::readElsewhere(const QString &text, Done done)
{
    using Reading = std::optional<QString>;
    auto *watcher = new QFutureWatcher<Reading>(this);
    // Connected before setFuture(), so a quick finish is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, texts = m_texts, done] {
        watcher->deleteLater();
        if (texts == m_texts)
            done(watcher->result().value_or(QString()));
    });
    watcher->setFuture(QtConcurrent::run(m_romanizer, text));
}

void Romanization::setReading(const QString &reading)
{
    if (m_reading == reading)
        return;
    m_reading = reading;
    emit readingChanged();
}
