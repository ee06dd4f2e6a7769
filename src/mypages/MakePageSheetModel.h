#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sheet that makes a new page from a name and a description. Its preview follows every
// keystroke; "Make it" builds the page afresh, adds it last and saves.
class MakePageSheetModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged)
    Q_PROPERTY(QString describe READ describe WRITE setDescribe NOTIFY textsChanged)
    // What the page would hold, by position: "symbol", and "text" (a note's value, else the title).
    Q_PROPERTY(KeyedListModel *preview READ preview CONSTANT)
    // Whether the texts give at least one entry.
    Q_PROPERTY(bool canMake READ canMake NOTIFY textsChanged)

public:
    struct Entry
    {
        int position = 0;
        QString symbol;
        QString text;
    };

    explicit MakePageSheetModel(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString describe() const { return m_describe; }
    void setDescribe(const QString &describe);
    KeyedListModel *preview() { return &m_preview; }
    bool canMake() const { return !m_preview.rows().isEmpty(); }

    // Appends a page built from the texts to the store and saves it; then the sheet closes.
    Q_INVOKABLE void make();

signals:
    void textsChanged();
    // The page was made: the view closes the sheet.
    void made();

private:
    void rebuild();

    QString m_title;
    QString m_describe;
    KeyedRows<Entry, int> m_preview;
};
