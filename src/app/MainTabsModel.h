#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The five tabs of the paired app: Today, the assistant, the computer, Music and More, named with
// the stored words for the assistant and the computer. A real change of the selected tab plays
// the selection haptic.
class MainTabsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QStringList titles READ titles NOTIFY namesChanged)
    Q_PROPERTY(QStringList symbols READ symbols NOTIFY namesChanged)

public:
    static constexpr int count = 5;

    explicit MainTabsModel(QObject *parent = nullptr);

    // A tab's title and symbol, read from the stored words at the moment they are asked for.
    static QString title(int tag);
    static QString symbol(int tag);

    int tab() const { return m_tab; }
    void setTab(int tab);
    QStringList titles() const;
    QStringList symbols() const;

signals:
    void tabChanged();
    // The stored words may have changed: titles and symbols are to be read again.
    void namesChanged();

private:
    int m_tab = 0;
};
