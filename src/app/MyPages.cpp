/*
 * Swaps in a whole new page list, then tells observers.
 */
#include "app/MyPages.h"

void MyPages::replacePages(QList<MyPage> pages)
{
    m_pages = std::move(pages);
    emit pagesChanged();
}
