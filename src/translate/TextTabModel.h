#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "translate/PhoneLanguages.h"
#include "translate/Romanization.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

class TranslateLanguages;

// The Text tab: what is typed is translated once typing pauses, and at once when a language
// changes; the result can be spoken, copied, kept with the star and shared. At most one
// translation runs: each new one cancels the one before. A translation outlives the page: it still
// records its result, and reports how it ended only while the tab exists.
class TextTabModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The translator page makes its tabs.")
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY titlesChanged)
    // The result's Latin letters, empty when there is nothing to add or until they are ready: they
    // are worked out once per result, on the thread pool.
    Q_PROPERTY(QString romanized READ romanized NOTIFY romanizedChanged)

public:
    static constexpr std::chrono::milliseconds typingPause{450};
    using Romanizer = Romanization::Romanizer;

    TextTabModel(const TranslateLanguages &languages, QObject *parent);
    ~TextTabModel() override;

    void setRomanizer(Romanizer romanizer) { m_romanization.setRomanizer(std::move(romanizer)); }

    QString input() const { return m_input; }
    // Typing: translated after the pause.
    void setInput(const QString &text);
    QString output() const { return m_output; }
    const std::optional<QString> &detected() const { return m_detected; }
    QString sourceTitle() const;
    QString resultTitle() const;
    QString romanized() const { return m_romanization.reading(); }

    // Translates the input: after the pause, or at once.
    void schedule(bool now);

    Q_INVOKABLE void paste();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void copy();
    // Keeps the newest history entry of exactly this text and result, or lets it go.
    Q_INVOKABLE void star();
    Q_INVOKABLE void share();
    Q_INVOKABLE void speak(bool slow);

signals:
    // A translation ended: nothing when it succeeded, else its failure's text, for the page's
    // error line.
    void reported(std::optional<QString> problem);
    void inputChanged();
    void outputChanged();
    void romanizedChanged();
    void titlesChanged();

private:
    QCoro::Task<void> translate(bool now, QString text, CancelToken cancel);
    void setOutput(const QString &text);
    void setDetected(std::optional<QString> code);

    const TranslateLanguages &m_languages;
    QString m_input;
    QString m_output;
    Romanization m_romanization;
    std::optional<QString> m_detected;
    CancelToken m_pending;
};
