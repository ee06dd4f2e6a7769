#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "mypages/MyPage.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The editor of one stored page. It works on a copy taken when it is first shown and writes it
// back only at "Done"; leaving any other way stores nothing. "Delete page" removes every page of
// that id.
class MyPageEditorModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pageID READ pageID WRITE setPageID NOTIFY pageIDChanged)
    // Whether there is a copy to edit: without one the form is empty.
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY copyChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY copyChanged)
    // The accent whose colour is the page's, by id; empty when none is.
    Q_PROPERTY(QString swatch READ swatch NOTIFY copyChanged)
    // The copy's entries in order: "id", "kind", "title", "value", "prompt" and "address" (typed
    // as an address: no capitals by themselves).
    Q_PROPERTY(KeyedListModel *blocks READ blocks CONSTANT)
    // The kinds in picker order, each {"id", "label"}.
    Q_PROPERTY(QVariantList kinds READ kinds CONSTANT)
    // The list shows its delete controls and reorder handles.
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)

public:
    explicit MyPageEditorModel(QObject *parent = nullptr);

    QString pageID() const { return m_pageText; }
    void setPageID(const QString &id);
    bool hasPage() const { return m_copy.has_value(); }
    QString name() const { return m_copy ? m_copy->title : QString(); }
    void setName(const QString &text);
    QString swatch() const;
    KeyedListModel *blocks() { return &m_blocks; }
    static QVariantList kinds();
    static QString prompt(MyBlock::Kind kind);

    bool editing() const { return m_editing; }
    void setEditing(bool editing);

    const std::optional<MyPage> &copy() const { return m_copy; }

    Q_INVOKABLE void choose(const QString &swatch);
    Q_INVOKABLE void setKind(int row, const QString &kind);
    Q_INVOKABLE void setTitle(int row, const QString &title);
    Q_INVOKABLE void setValue(int row, const QString &value);
    // Moves the entry at `from` so that it stands at `to`.
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void remove(int row);
    // A new button at the end, "New button" with nothing to say yet.
    Q_INVOKABLE void addButton();
    // Every entry's symbol from its words, then the copy replaces the stored page (if it is still
    // there); then the editor closes.
    Q_INVOKABLE void done();
    // Every page with this id leaves the store, which is saved; then the editor closes.
    Q_INVOKABLE void deletePage();

signals:
    void pageIDChanged();
    void copyChanged();
    void editingChanged();
    // The editor is done with: the view closes it.
    void finished();

protected:
    // On screen: takes the copy from the store when there is none yet.
    void appeared() override;

private:
    MyBlock *blockAt(int row);
    void changed();

    QString m_pageText;
    QUuid m_pageID;
    std::optional<MyPage> m_copy;
    KeyedRows<MyBlock, QUuid> m_blocks;
    bool m_editing = false;
};
