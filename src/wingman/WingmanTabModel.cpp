/*
 * Ties a tab to its page: changes of the page's screenshots, busy state or mode come out as the
 * tab's `controlsChanged`, on which its title and button are read again. An advice tab tests its
 * button's condition before handing its request to the page.
 */
#include "wingman/WingmanTabModel.h"

#include <algorithm>

WingmanTabModel::WingmanTabModel(QObject *parent) : QObject(parent) {}

void WingmanTabModel::setPage(WingmanScreenModel *page)
{
    if (page == m_page)
        return;
    // Without this a replaced page would go on signalling the tab.
    if (m_page)
        m_page->disconnect(this);
    m_page = page;
    if (page) {
        for (const auto signal :
             {&WingmanScreenModel::shotsChanged, &WingmanScreenModel::busyChanged, &WingmanScreenModel::modeChanged})
            connect(page, signal, this, &WingmanTabModel::controlsChanged);
    }
    emit pageChanged();
    emit controlsChanged();
}

bool AdviceTabModel::isBlank(const QString &text)
{
    // Empty text is blank too, and so is a no-break space, a space separator in Unicode.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

bool AdviceTabModel::adviceDisabled() const
{
    // The page is tested first, so `isBusy()` is not called on null.
    return !page() || page()->isBusy() || disabled();
}

void AdviceTabModel::advise()
{
    if (adviceDisabled())
        return;
    page()->advise(QStringLiteral("wingman.") + WingmanScreenModel::tabName(tab()), params());
}

void AdviceTabModel::putShot(JSONObject &params, const char *key, WingmanScreenModel::Shot which) const
{
    if (const std::optional<QString> data = page()->shotData(which))
        params.emplace(QString::fromLatin1(key), *data);
}
