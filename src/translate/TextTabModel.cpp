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

TextTabModel::TextTabModel(const TranslateLanguages &languages, QObject *parent)
    : ScreenModel(parent), m_languages(languages)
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
    emit inputChanged();
    schedule(false);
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
    m_pending.cancel();
    if (m_input.trimmed().isEmpty()) {
        setOutput(QString());
        return;
    }
    m_pending = CancelToken();
    translate(now, m_input, m_pending);
}

QCoro::Task<void> TextTabModel::translate(bool now, QString text, CancelToken cancel)
{
    QPointer<TextTabModel> self(this);
    if (!now) {
        co_await pause(typingPause, cancel);
    }
    if (cancel.isCancelled() || !self)
        co_return;
    const TranslateLanguages &languages = m_languages;
    setDetected(languages.from() == TranslateLanguages::detect ? PhoneLanguages::detect(text) : std::nullopt);
    const QString recordedFrom = m_detected.value_or(languages.from());
    const QString to = languages.to();
    const std::optional<QString> from = languages.source();
    CallOutcome<QString> outcome = co_await outcomeOf(PhoneTranslator::shared().translate(text, from, to));
    if (outcome.value) {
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
