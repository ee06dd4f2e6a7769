#pragma once

#include "app/HubPage.h"
#include "platform/QmlShared.h"
#include "platform/Shared.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

inline size_t qHash(HubPage page, size_t seed = 0)
{
    return qHash(HubPages::rawValue(page), seed);
}

// The user's arrangement of the hub pages: their order and which are hidden, read from the
// defaults once, when first used, and each edit stored at once ("hub.order" on a move,
// "hub.hidden" on a show or hide). A stored order may name a page twice; it is kept so, and
// views key rows by position. Main thread only.
class HubLayout : public QObject, public platform::Shared<HubLayout, HubLayout>
{
    Q_OBJECT
    // Raw values, for views.
    Q_PROPERTY(QStringList order READ orderNames NOTIFY changed)
    Q_PROPERTY(QStringList visible READ visibleNames NOTIFY changed)

public:
    static inline const QString orderKey = QStringLiteral("hub.order");
    static inline const QString hiddenKey = QStringLiteral("hub.hidden");

    const QList<HubPage> &order() const { return m_order; }
    const QSet<HubPage> &hidden() const { return m_hidden; }
    // `order` without the hidden pages.
    QList<HubPage> visible() const;

    // Shows or hides `page`, and stores "hub.hidden" even when nothing changed.
    void set(HubPage page, bool shown);
    Q_INVOKABLE void set(const QString &page, bool shown);
    // Moves the pages at `positions` (positions in `order`; others are ignored), keeping their
    // relative order, to stand before the page that stood at `destination` (the end when it
    // equals the length), and stores "hub.order". A destination outside 0...length moves and
    // stores nothing.
    Q_INVOKABLE void move(const QList<int> &positions, int destination);

signals:
    void changed();

private:
    friend class platform::Shared<HubLayout, HubLayout>;
    friend struct HubLayoutTestAccess; // tests make fresh layouts to check the first read
    HubLayout();

    QStringList orderNames() const;
    QStringList visibleNames() const;

    QList<HubPage> m_order;
    QSet<HubPage> m_hidden;
};

// QML's HubLayout is the shared one.
struct HubLayoutForeign : platform::QmlShared<HubLayout>
{
    Q_GADGET
    QML_FOREIGN(HubLayout)
    QML_SINGLETON
    QML_NAMED_ELEMENT(HubLayout)
};
