#pragma once

#include "app/HubPage.h"
#include "client/KeyedList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The Pages tab: which hub pages show on More and in what order, and the user's own pages. It
// changes nothing itself: every change goes through the hub layout or the user pages' store,
// which store it at once.
class PagesSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Every hub page in hub order, by position (a stored order may name a page twice): "page",
    // "title", "symbol", "color" and "shown".
    Q_PROPERTY(KeyedListModel *hubPages READ hubPages CONSTANT)
    // The list shows its reorder handles and delete controls.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    // The "Make a page" sheet is open.
    Q_PROPERTY(bool making READ making WRITE setMaking NOTIFY makingChanged)

public:
    struct HubRow
    {
        int position = 0;
        HubPage page{};
        HubPages::Info info;
        bool shown = true;
    };

    explicit PagesSettingsModel(QObject *parent = nullptr);

    KeyedListModel *hubPages() { return &m_hubPages; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    bool making() const { return m_making; }
    void setMaking(bool making);

    Q_INVOKABLE void setShown(int row, bool shown);
    // Moves the hub page at `from` so that it stands at `to`.
    Q_INVOKABLE void moveHubPage(int from, int to);
    // The user's page at `row` leaves the store, which is saved.
    Q_INVOKABLE void removeMyPage(int row);

signals:
    void editingChanged();
    void makingChanged();

private:
    void reload();

    KeyedRows<HubRow, int> m_hubPages;
    bool m_editing = false;
    bool m_making = false;
};
