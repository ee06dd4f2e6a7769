#include "translate/Romanization.h"

#include "translate/PhoneLanguages.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

Romanization::Romanization(QObject *parent)
    : QObject(parent)
    , m_romanizer(PhoneLanguages::romanized)
{
}

void Romanization::read(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    ++m_texts;
    setReading(QString());
    if (text.isEmpty())
        return;
    using Reading = std::optional<QString>;
    auto *watcher = new QFutureWatcher<Reading>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, texts = m_texts] {
        watcher->deleteLater();
        if (texts == m_texts)
            setReading(watcher->result().value_or(QString()));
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
