#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "client/KeyedList.h"
#include "cancel/CancelToken.h"
#include "wire/HubRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

// One cell of a deck page's grid: the key placed there, if any.
struct DeckCell
{
    qint64 slot = 0;
    std::optional<DeckKeyDTO> key;
};

// One segment of the page picker: a page's name, known by its place in the deck.
struct DeckSegment
{
    qint64 index = 0;
    QString text;
};

// The deck page: the computer's pages of keys from one feed, the page the user picked and the key
// lit by the last press. A press runs to its end when the page closes; its light then has nowhere
// to go out.
class DeckScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    // One segment per page ("text", the page's name), in the deck's order; empty while the deck has
    // under two pages.
    Q_PROPERTY(KeyedListModel *pages READ pages CONSTANT)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool gridShown READ gridShown NOTIFY pageChanged)
    // The fifteen cells of the chosen page, keyed by slot: "slot", "filled", and the key's "id",
    // "title", "symbol" and "color" (its entry of the deck colours).
    Q_PROPERTY(KeyedListModel *cells READ cells CONSTANT)
    Q_PROPERTY(QString lit READ lit NOTIFY litChanged)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY namesChanged)

public:
    static constexpr double interval = 15;
    static constexpr double timeout = 12;
    static constexpr double pressTimeout = 20;
    static constexpr int slotCount = 15;
    // How long a key stays lit after its press has ended.
    static constexpr std::chrono::milliseconds litHold{250};

    explicit DeckScreenModel(QObject *parent = nullptr);

    Feed<DeckDTO> &feed() { return *m_feed; }

    bool hasRecord() const { return m_feed->value().has_value(); }
    KeyedListModel *pages() const { return m_pages; }
    int page() const { return m_page; }
    void setPage(int page);
    // Whether the chosen page is one of the deck's: it is never brought back within them.
    bool gridShown() const;
    KeyedListModel *cells() const { return m_cells; }
    const QString &lit() const { return m_lit; }
    QString message() const { return hasRecord() ? m_feed->value()->message : QString(); }
    QString hint() const;

    // The cells of one page: the first key of the page's list that claims each slot.
    static QList<DeckCell> cellsOf(const DeckPageDTO &page);

    // Runs the key in `slot` of the chosen page; nothing when no key is there.
    Q_INVOKABLE void press(int slot);

signals:
    void changed();
    void pageChanged();
    void litChanged();
    void namesChanged();

private:
    static QCoro::Task<void> pressKey(QPointer<DeckScreenModel> model, std::shared_ptr<Feed<DeckDTO>> feed,
                                      Sleeper sleeper, JSONObject params, QString id);
    const DeckPageDTO *chosenPage() const;
    void setLit(const QString &id);
    void updateCells();
    void updatePages();

    std::shared_ptr<Feed<DeckDTO>> m_feed;
    KeyedRows<DeckCell, qint64> *m_cells;
    KeyedRows<DeckSegment, qint64> *m_pages;
    int m_page = 0;
    QString m_lit;
};
