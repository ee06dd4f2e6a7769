/*
 * Carries one spoken turn from button to read-out. press picks the side and starts the listener in
 * that side's language; release runs finish, which stops the listener, translates what was heard,
 * appends a turn, records it and speaks it. The active side follows from two things together:
 * whether the listener is listening and which side was pressed last.
 */
#include "translate/TalkTabModel.h"

#include "link/CallOutcome.h"
#include "platform/Haptics.h"
#include "translate/LanguageName.h"
#include "translate/PhoneListener.h"
#include "translate/PhoneTranslator.h"
#include "translate/TranslateLanguages.h"
#include "translate/TranslateVoice.h"

#include <QPointer>

TalkTabModel::TalkTabModel(const TranslateLanguages &languages, QObject *parent)
    : ScreenModel(parent), m_languages(languages), m_listener(new PhoneListener(this)),
      m_talk([](const Turn &turn) { return turn.at; },
             {KeyedRole<Turn>::of("mine", [](const Turn &turn) { return turn.mine; }),
              KeyedRole<Turn>::of("said", [](const Turn &turn) { return turn.said; }),
              KeyedRole<Turn>::of("translated", [](const Turn &turn) { return turn.translated; })},
             this)
{
    connect(&languages, &TranslateLanguages::changed, this, &TalkTabModel::languagesChanged);
    // The three signals become one because the hearing text, the problem and both active flags are
    // all read from the listener and share listenerChanged.
    for (auto changed :
         {&PhoneListener::listeningChanged, &PhoneListener::heardChanged, &PhoneListener::problemChanged})
        connect(m_listener, changed, this, &TalkTabModel::listenerChanged);
}

TalkTabModel::~TalkTabModel() = default;

bool TalkTabModel::listening() const
{
    return m_listener->listening();
}

QString TalkTabModel::hearing() const
{
    return m_listener->heard().isEmpty() ? QStringLiteral("Listening…") : m_listener->heard();
}

QString TalkTabModel::listenerProblem() const
{
    return m_listener->problem().value_or(QString());
}

bool TalkTabModel::active(bool mine) const
{
    return m_listener->listening() && m_speakingMine == mine;
}

QString TalkTabModel::language(bool mine) const
{
    return mine ? m_languages.spokenFrom() : m_languages.to();
}

QString TalkTabModel::mineLanguage() const
{
    return languageName(language(true));
}

QString TalkTabModel::theirsLanguage() const
{
    return languageName(language(false));
}

void TalkTabModel::press(bool mine)
{
    if (m_listener->listening())
        return;
    // The side is empty before the first press, so that press counts as a change too. It is set
    // before the listener starts, so active already answers for the right side when listening
    // begins.
    if (m_speakingMine != mine) {
        m_speakingMine = mine;
        emit listenerChanged();
    }
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    m_listener->start(language(mine));
}

void TalkTabModel::release(bool mine)
{
    finish(mine);
}

QCoro::Task<void> TalkTabModel::finish(bool mine)
{
    // The tab may be gone after a wait, so both languages are taken now and the turn is added only
    // through this pointer.
    QPointer<TalkTabModel> self(this);
    const QString from = language(mine);
    const QString to = target(mine);
    const QString heard = co_await m_listener->stop();
    if (heard.isEmpty())
        co_return;
    CallOutcome<QString> outcome = co_await outcomeOf(PhoneTranslator::shared().translate(heard, from, to));
    const QString translated = outcome.value.value_or(QString());
    if (self) {
        QList<Turn> turns = self->m_talk.rows();
        // The key is the list's size before the append: the first turn gets 0, the third 2.
        turns.append({int(turns.size()), mine, heard, translated});
        self->m_talk.setRows(std::move(turns));
    }
    PhoneTranslator::shared().record(heard, translated, from, to);
    TranslateVoice::speak(translated, to, false);
}
