#include "translate/TextTabModel.h"

#include "link/CallOutcome.h"
#include "platform/Haptics.h"
#include "platform/ShareSheet.h"
#include "translate/LanguageName.h"
#include "translate/TranslateScreenModel.h"
#include "translate/PhoneTranslator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

TextTabModel::TextTabModel(TranslateScreenModel *view) : ScreenModel(view), m_view(view)
{
    connect(&m_romanization, &Romanization::readingChanged, this, &TextTabModel::romanizedChanged);
    connect(view, &TranslateScreenModel::languagesChanged, this, &TextTabModel::titlesChanged);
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
    if (m_view->from() != TranslateScreenModel::detect)
        return languageName(m_view->from());
    if (m_detected)
        return languageName(*m_detected);
    return QStringLiteral("Detect language");
}

QString TextTabModel::resultTitle() const
{
    return languageName(m_view->to());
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
    TranslateScreenModel *view = m_view;
    setDetected(view->from() == TranslateScreenModel::detect ? PhoneLanguages::detect(text) : std::nullopt);
    const QString recordedFrom = m_detected.value_or(view->from());
    const QString to = view->to();
    const std::optional<QString> from = view->source();
    CallOutcome<QString> outcome = co_await outcomeOf(PhoneTranslator::shared().translate(text, from, to));
    if (outcome.value) {
        if (cancel.isCancelled())
            co_return;
        if (self) {
            self->setOutput(*outcome.value);
            self->m_view->setProblem(std::nullopt);
        }
        PhoneTranslator::shared().record(text, *outcome.value, recordedFrom, to);
    } else if (self && outcome.failure) {
        self->m_view->setProblem(outcome.failure);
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
    m_view->speak(m_output, m_view->to(), slow);
}
