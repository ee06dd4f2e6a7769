#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TranslateLanguages;
class PhoneListener;

// The Talk tab: two people, two hold-to-talk buttons. What one says while holding theirs is
// translated into the other's language when they let go, added to the conversation and read
// out. A release's translation outlives the page: it still records and is read out, and adds its
// turn only while the tab exists.
class TalkTabModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The translator page makes its tabs.")
    // The turns in order, each a row of "mine", "said" and "translated"; a new turn adds one row.
    Q_PROPERTY(KeyedListModel *turns READ turns CONSTANT)
    Q_PROPERTY(bool listening READ listening NOTIFY listenerChanged)
    // What is heard so far, or "Listening…" before any words.
    Q_PROPERTY(QString hearing READ hearing NOTIFY listenerChanged)
    Q_PROPERTY(QString listenerProblem READ listenerProblem NOTIFY listenerChanged)
    Q_PROPERTY(bool mineActive READ mineActive NOTIFY listenerChanged)
    Q_PROPERTY(bool theirsActive READ theirsActive NOTIFY listenerChanged)
    Q_PROPERTY(QString mineLanguage READ mineLanguage NOTIFY languagesChanged)
    Q_PROPERTY(QString theirsLanguage READ theirsLanguage NOTIFY languagesChanged)

public:
    // A turn; `at` is its place in the conversation, which tells it apart.
    struct Turn
    {
        int at = 0;
        bool mine = false;
        QString said;
        QString translated;
    };
    using Turns = KeyedRows<Turn, int>;

    TalkTabModel(const TranslateLanguages &languages, QObject *parent);
    ~TalkTabModel() override;

    PhoneListener &listener() const { return *m_listener; }
    const QList<Turn> &talk() const { return m_talk.rows(); }
    Turns *turns() { return &m_talk; }
    bool listening() const;
    QString hearing() const;
    QString listenerProblem() const;
    bool mineActive() const { return active(true); }
    bool theirsActive() const { return active(false); }
    // The language a side listens in, and the one its words are translated into.
    QString language(bool mine) const;
    QString target(bool mine) const { return language(!mine); }
    QString mineLanguage() const;
    QString theirsLanguage() const;

    // Every report of a finger down on a side's button; ignored while listening.
    Q_INVOKABLE void press(bool mine);
    // The finger lifted from a side's button.
    Q_INVOKABLE void release(bool mine);

signals:
    void listenerChanged();
    void languagesChanged();

private:
    bool active(bool mine) const;
    QCoro::Task<void> finish(bool mine);

    const TranslateLanguages &m_languages;
    PhoneListener *m_listener;
    Turns m_talk;
    std::optional<bool> m_speakingMine;
};
