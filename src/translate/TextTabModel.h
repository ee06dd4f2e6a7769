#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "kit/LongText.h"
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
    // An input past editableLength: shown in pieces in place of the field, replaced by Paste or
    // emptied by clear.
    Q_PROPERTY(bool longInput READ longInput NOTIFY inputChanged)
    // The long input cut into pieces for its box (empty while the input is not long), given to
    // the view as they are: a pasted megabyte never becomes a script string.
    Q_PROPERTY(LongText *longInputPieces READ longInputPieces CONSTANT)
    // What the long input's box says under it; empty while the input is not long.
    Q_PROPERTY(QString longInputNote READ longInputNote NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output NOTIFY outputChanged)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY titlesChanged)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY titlesChanged)
    // The result's Latin letters, empty when there is nothing to add or until they are ready: they
    // are worked out once per result, on the thread pool.
    Q_PROPERTY(QString romanized READ romanized NOTIFY romanizedChanged)

public:
    static constexpr std::chrono::milliseconds typingPause{450};
    // The longest input the field holds, in UTF-16 units. A text field lays its whole text out
    // when it is set and again at each change: 100,000 characters hold the page 145 ms, a
    // megabyte more than a second.
    static constexpr qsizetype editableLength = 10000;
    using Romanizer = Romanization::Romanizer;

    TextTabModel(const TranslateLanguages &languages, QObject *parent);
    ~TextTabModel() override;

    void setRomanizer(Romanizer romanizer) { m_romanization.setRomanizer(std::move(romanizer)); }

    QString input() const { return m_input; }
    // Typing: translated after the pause.
    void setInput(const QString &text);
    bool longInput() const { return m_input.size() > editableLength; }
    LongText *longInputPieces() const { return m_longPieces; }
    QString longInputNote() const;
    QString output() const { return m_output; }
    const std::optional<QString> &detected() const { return m_detected; }
    QString sourceTitle() const;
    QString resultTitle() const;
    QString romanized() const { return m_romanization.reading(); }

    // Translates the input: after the pause, or at once.
    void schedule(bool now);

    Q_INVOKABLE void paste();
    // The field's own paste over its selection from `start` to `end`, taken here when the input
    // would pass editableLength: true when it was (the input is then the pasted whole), false
    // when the field pastes as it always does.
    Q_INVOKABLE bool pasteLong(int start, int end);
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
    LongText *m_longPieces;
    QString m_output;
    Romanization m_romanization;
    std::optional<QString> m_detected;
    CancelToken m_pending;
};
