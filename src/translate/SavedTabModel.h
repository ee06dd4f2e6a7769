#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "translate/PhoneTranslation.h"
#include "translate/Romanization.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// The phrasebook, labelled "Saved": a flashcard drill over the kept translations, the kept ones
// and the newest that were not kept, all worked out afresh from the history at every change. It
// changes nothing but the saved mark. A row shows the start of its texts (EntryPreview), worked out
// as the row is made; a long saved list is worked out on the thread pool, and a long stored history
// shows its head (PhoneTranslator::historyHead) while the rest is read.
class SavedTabModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The translator page makes its tabs.")
    Q_PROPERTY(KeyedListModel *saved READ saved CONSTANT)
    Q_PROPERTY(KeyedListModel *recent READ recent CONSTANT)
    Q_PROPERTY(QString savedCount READ savedCount NOTIFY historyChanged)
    // Whether the history, once read, keeps no entry: the hint shows then, and never while a long
    // history or its rows are still being worked out on the pool.
    Q_PROPERTY(bool noneSaved READ noneSaved NOTIFY historyChanged)
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY cardChanged)
    Q_PROPERTY(QString cardSource READ cardSource NOTIFY cardChanged)
    Q_PROPERTY(QString cardResult READ cardResult NOTIFY cardChanged)
    // The card's answer in Latin letters, empty when there is nothing to add or until they are
    // ready: they are worked out once per card, on the thread pool.
    Q_PROPERTY(QString cardRomanized READ cardRomanized NOTIFY cardRomanizedChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY cardChanged)

public:
    static constexpr int recentCount = 30;

    explicit SavedTabModel(QObject *parent = nullptr);
    ~SavedTabModel() override;

    KeyedListModel *saved() const { return m_saved; }
    KeyedListModel *recent() const { return m_recent; }
    // Empty while a long history's saved entries are still being counted.
    QString savedCount() const { return m_savedInHistory >= 0 ? QString::number(m_savedInHistory) : QString(); }
    bool hasCard() const { return m_saved->rowCount() > 0; }
    bool noneSaved() const { return m_savedInHistory == 0; }
    QString cardSource() const;
    QString cardResult() const;
    QString cardRomanized() const { return m_romanization.reading(); }
    bool revealed() const { return m_revealed; }
    int card() const { return m_card; }
    void setRomanizer(Romanization::Romanizer romanizer) { m_romanization.setRomanizer(std::move(romanizer)); }

    // "Show" while the answer is hidden, "Hear it" once it shows.
    Q_INVOKABLE void showOrHear();
    Q_INVOKABLE void next();
    // A row's speak and star buttons, by the entry's id.
    Q_INVOKABLE void speakEntry(const QString &id);
    Q_INVOKABLE void toggle(const QString &id);

signals:
    void historyChanged();
    void cardChanged();
    void cardRomanizedChanged();

private:
    // One entry as its row shows it.
    struct Row
    {
        PhoneTranslation entry;
    };

    static QUuid keyOf(const Row &row);
    static QList<KeyedRole<Row>> rowRoles();
    // The role that shows the start of one of the entry's texts.
    static KeyedRole<Row> preview(QByteArray name, QString PhoneTranslation::*text);
    void reload();
    // Shows the saved and recent entries of `history` (the whole or its head), of which
    // `savedInHistory` are saved in the whole (-1 while that is not known).
    void show(const QList<PhoneTranslation> &history, qsizetype savedInHistory);
    // The saved rows as shown changed: their count, and the card may be another.
    void savedChanged();
    // The card may be another: told, and its answer read.
    void changeCard();
    std::optional<PhoneTranslation> entry(const QString &id) const;
    std::optional<PhoneTranslation> current() const;

    KeyedRows<Row, QUuid> *m_saved;
    KeyedRows<Row, QUuid> *m_recent;
    // The saved entries of the history as last read, though their rows may still be coming; -1
    // until they have been counted.
    qsizetype m_savedInHistory = -1;
    int m_card = 0;
    bool m_revealed = false;
    Romanization m_romanization;
};
