#pragma once

#include "platform/Shared.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

// One page the user built: what the hub shows of it.
struct MyPage
{
    QUuid id;
    QString title;
    QString symbol;
    quint32 color = 0; // 0xRRGGBB
    int blocks = 0;    // the number of its buttons
};

// The user's own pages, in the order they were made. Observers redraw on `pagesChanged`. The
// pages themselves (building, editing, storing) come with the page editor; until then the list
// stays empty in the program.
class MyPages : public QObject, public platform::Shared<MyPages, MyPages>
{
    Q_OBJECT

public:
    const QList<MyPage> &pages() const { return m_pages; }

signals:
    void pagesChanged();

protected:
    friend class platform::Shared<MyPages, MyPages>;
    MyPages() = default;
    void replacePages(QList<MyPage> pages);

private:
    QList<MyPage> m_pages;
};
