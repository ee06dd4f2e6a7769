/*
 * Turns typed or pasted input into a translation. Each new input or language change goes through
 * schedule, which cancels the run before it and starts translate with a token of its own. That
 * coroutine waits out the typing pause if asked, detects the source language when none is chosen,
 * then sets the output and records the pair. A new output in turn starts its reading in Latin
 * letters.
 */
#include "translate/TextTabModel.h"

#include "link/CallOutcome.h"
#include "platform/Haptics.h"
#include "platform/ShareSheet.h"
#include "translate/LanguageName.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateLanguages.h"
#include "translate/TranslateVoice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

TextTabModel::TextTabModel(const TranslateLanguages &languages, QObject *parent)
    : ScreenModel(parent), m_languages(languages), m_longPieces(new LongText(this))
{
    connect(&m_romanization, &Romanization::readingChanged, this, &TextTabModel::romanizedChanged);
    // A language change translates again at once.
    connect(&languages, &TranslateLanguages::changed, this, [this] {
        emit titlesChanged();
        schedule(true);
    });
}

TextTabModel::~TextTabModel() = default;

void TextTabModel::setInput(const QString &text)
{
    if (m_input == text)
        return;
    m_input = text;
    // The pieces are ready before inputChanged tells the view to look; a short input empties them.
    m_longPieces->show(longInput() ? m_input : QString());
    emit inputChanged();
    schedule(false);
}

QString TextTabModel::longInputNote() const
{
    if (!longInput())
        return QString();
    return QStringLiteral("%L1 characters, too long to edit here. Paste to replace them, or clear them to type.")
        .arg(m_input.size());
}

QString TextTabModel::sourceTitle() const
{
    if (m_languages.from() != TranslateLanguages::detect)
        return languageName(m_languages.from());
    if (m_detected)
        return languageName(*m_detected);
    return QStringLiteral("Detect language");
}

QString TextTabModel::resultTitle() const
{
    return languageName(m_languages.to());
}

void TextTabModel::schedule(bool now)
{
    // Cancelled even when the input is now blank, or a translation still under way could put its
    // result back over the emptied output.
    m_pending.cancel();
    // Looked at in place: a pasted megabyte is not copied to be trimmed.
    const bool blank = std::all_of(m_input.cbegin(), m_input.cend(), [](QChar c) { return c.isSpace(); });
    if (blank) {
        setOutput(QString());
        return;
    }
    m_pending = CancelToken();
    translate(now, m_input, m_pending);
}

// Text and token are taken by value because the input and m_pending may be replaced while this
// waits. After each wait the token tells whether the run is still wanted, and self whether the tab
// still exists.
QCoro::Task<void> TextTabModel::translate(bool now, QString text, CancelToken cancel)
{
    QPointer<TextTabModel> self(this);
    if (!now) {
        co_await pause(typingPause, cancel);
    }
    if (cancel.isCancelled() || !self)
        co_return;
    // The languages are read after the pause, so the run uses those in force then, and copied
    // before the next wait, after which the tab may be gone.
    const bool detecting = m_languages.from() == TranslateLanguages::detect;
    const QString chosenFrom = m_languages.from();
    const QString to = m_languages.to();
    const std::optional<QString> from = m_languages.source();
    // Told once, on the thread pool, and handed to the translator as the source.
    std::optional<QString> detected;
    if (detecting) {
        detected = co_await PhoneTranslator::shared().detect(text);
        if (cancel.isCancelled())
            co_return;
    }
    // With a chosen source this passes nothing, which clears a language detected earlier.
    if (self)
        self->setDetected(detected);
    // A detected "fr" is recorded as "fr" and a chosen "de" as "de"; when detection finds nothing,
    // "auto" is recorded.
    const QString recordedFrom = detected.value_or(chosenFrom);
    QCoro::Task<QString> translation = detecting ? PhoneTranslator::shared().translateDetected(text, detected, to)
                                                 : PhoneTranslator::shared().translate(text, from, to);
    CallOutcome<QString> outcome = co_await outcomeOf(std::move(translation));
    if (outcome.value) {
        // A result overtaken by newer input is neither shown nor recorded.
        if (cancel.isCancelled())
            co_return;
        if (self) {
            self->setOutput(*outcome.value);
            emit self->reported(std::nullopt);
        }
        PhoneTranslator::shared().record(text, *outcome.value, recordedFrom, to);
    } else if (self && outcome.failure) {
        emit self->reported(outcome.failure);
    }
}

void TextTabModel::setOutput(const QString &text)
{
    if (m_output == text)
        return;
    m_output = text;
    m_romanization.read(text);
    emit outputChanged();
}

void TextTabModel::setDetected(std::optional<QString> code)
{
    if (m_detected == code)
        return;
    m_detected = std::move(code);
    emit titlesChanged();
}

void TextTabModel::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        setInput(text);
}

bool TextTabModel::pasteLong(int start, int end)
{
    const QString text = QGuiApplication::clipboard()->text();
    // The selection's ends may come in either order and are held within the input, so the length
    // below cannot go wrong.
    const qsizetype from = std::clamp<qsizetype>(std::min(start, end), 0, m_input.size());
    const qsizetype to = std::clamp<qsizetype>(std::max(start, end), from, m_input.size());
    // With 9,000 characters, 500 of them selected, pasting 2,000 would make 10,500, so it is taken
    // here; pasting 1,000 makes 9,500 and is left to the field.
    if (m_input.size() - (to - from) + text.size() <= editableLength)
        return false;
    // The replacement is made on a copy: changed in place, m_input would equal the new text and
    // setInput would return without doing anything.
    setInput(QString(m_input).replace(from, to - from, text));
    return true;
}

void TextTabModel::clear()
{
    setInput(QString());
    setOutput(QString());
}

void TextTabModel::copy()
{
    QGuiApplication::clipboard()->setText(m_output);
    platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
}

void TextTabModel::star()
{
    PhoneTranslator &translator = PhoneTranslator::shared();
    for (const PhoneTranslation &entry : translator.history()) {
        // Both texts must match, so nothing is toggled while the output still belongs to an
        // earlier input. The loop ends at the first match, before stepping on through a history
        // the toggle may have changed.
        if (entry.source == m_input && entry.result == m_output) {
            translator.toggleSaved(entry);
            break;
        }
    }
    platform::Haptics::shared().notify(platform::Haptics::Notice::Success);
}

void TextTabModel::share()
{
    if (!m_output.isEmpty())
        platform::ShareSheet::shared().shareText(m_output);
}

void TextTabModel::speak(bool slow)
{
    TranslateVoice::speak(m_output, m_languages.to(), slow);
}
