/*
 * Turns a title and a description into a page through MyPages::build, for the preview at each
 * changed text and once more on make. Both setters end in rebuild, which refills the preview rows
 * and then signals. The order matters because canMake reads those rows.
 */
#include "mypages/MakePageSheetModel.h"

#include "kit/Format.h"
#include "mypages/MyPages.h"

namespace {

QList<KeyedRole<MakePageSheetModel::Entry>> entryRoles()
{
    using Entry = MakePageSheetModel::Entry;
    return {KeyedRole<Entry>::of("symbol", [](const Entry &entry) { return entry.symbol; }),
            KeyedRole<Entry>::of("text", [](const Entry &entry) { return entry.text; })};
}

} // namespace

MakePageSheetModel::MakePageSheetModel(QObject *parent)
    : ScreenModel(parent), m_preview([](const Entry &entry) { return entry.position; }, entryRoles())
{
}

void MakePageSheetModel::setTitle(const QString &text)
{
    // A name is one line: a pasted line break is a space.
    const QString title = oneLine(text);
    if (title == m_title)
        return;
    m_title = title;
    rebuild();
}

void MakePageSheetModel::setDescribe(const QString &describe)
{
    if (describe == m_describe)
        return;
    m_describe = describe;
    rebuild();
}

void MakePageSheetModel::make()
{
    // Texts that yield no blocks end here: nothing is stored and made() is not emitted, so the
    // sheet stays open.
    const MyPage page = MyPages::build(m_describe, m_title);
    if (page.blocks.isEmpty())
        return;
    MyPages &store = MyPages::shared();
    QList<MyPage> pages = store.pages();
    pages.append(page);
    store.setPages(pages);
    store.save();
    emit made();
}

void MakePageSheetModel::rebuild()
{
    QList<Entry> entries;
    const MyPage page = MyPages::build(m_describe, m_title);
    for (const MyBlock &block : page.blocks) {
        const QString text = block.kind == MyBlock::Kind::note ? block.value : block.title;
        // The size before appending is the entry's index and its row key: 0 for the first, 1 for
        // the second.
        entries.append({int(entries.size()), block.symbol, text});
    }
    m_preview.setRows(entries);
    emit textsChanged();
}
