/*
 * Holds one page as an optional copy and applies the user's edits to it. The id has to be set
 * before the screen appears, since appeared uses it to take the copy from the shared store. Edits
 * return early without a copy or a valid row; the others end in changed, which refills the rows
 * and signals. done hands the copy back to the store, while deletePage works on the store's own
 * list and needs no copy.
 */
#include "mypages/MyPageEditorModel.h"

#include "kit/Format.h"
#include "kit/LookColors.h"
#include "mypages/MyPages.h"

#include <QVariantMap>

namespace {

QList<KeyedRole<MyBlock>> blockRoles()
{
    // "prompt" and "address" are worked out from the kind, so they follow setKind without fields
    // of their own.
    return {KeyedRole<MyBlock>::of("id", [](const MyBlock &block) { return block.id.toString(QUuid::WithoutBraces); }),
            KeyedRole<MyBlock>::of("kind", [](const MyBlock &block) { return MyBlockKinds::rawValue(block.kind); }),
            KeyedRole<MyBlock>::of("title", [](const MyBlock &block) { return block.title; }),
            KeyedRole<MyBlock>::of("value", [](const MyBlock &block) { return block.value; }),
            KeyedRole<MyBlock>::of("prompt",
                                   [](const MyBlock &block) { return MyPageEditorModel::prompt(block.kind); }),
            KeyedRole<MyBlock>::of("address", [](const MyBlock &block) { return block.kind == MyBlock::Kind::link; })};
}

QString kindLabel(MyBlock::Kind kind)
{
    // Without a default case, a compiler that checks enum switches can point out a kind added
    // without a label.
    switch (kind) {
    case MyBlock::Kind::command:
        return QStringLiteral("Tell Quill");
    case MyBlock::Kind::link:
        return QStringLiteral("Link");
    case MyBlock::Kind::note:
        return QStringLiteral("Note");
    }
    return {};
}

} // namespace

MyPageEditorModel::MyPageEditorModel(QObject *parent)
    : ScreenModel(parent), m_blocks([](const MyBlock &block) { return block.id; }, blockRoles())
{
}

void MyPageEditorModel::setPageID(const QString &id)
{
    if (id == m_pageText)
        return;
    m_pageText = id;
    // Text that is not a UUID becomes the null id, for which appeared looks nothing up.
    m_pageID = QUuid::fromString(id);
    emit pageIDChanged();
}

void MyPageEditorModel::setName(const QString &text)
{
    // A name is one line: a pasted line break is a space.
    const QString name = oneLine(text);
    if (!m_copy || m_copy->title == name)
        return;
    m_copy->title = name;
    changed();
}

QString MyPageEditorModel::swatch() const
{
    if (m_copy) {
        for (const Swatch &swatch : LookColors::accents()) {
            if (swatch.hex == m_copy->color)
                return swatch.id;
        }
    }
    return {};
}

QVariantList MyPageEditorModel::kinds()
{
    QVariantList kinds;
    for (MyBlock::Kind kind : MyBlockKinds::allCases)
        kinds.append(QVariantMap{{"id", MyBlockKinds::rawValue(kind)}, {"label", kindLabel(kind)}});
    return kinds;
}

QString MyPageEditorModel::prompt(MyBlock::Kind kind)
{
    switch (kind) {
    case MyBlock::Kind::command:
        return QStringLiteral("What Quill should do (e.g. open YouTube)");
    case MyBlock::Kind::link:
        return QStringLiteral("Web address");
    case MyBlock::Kind::note:
        return QStringLiteral("Note");
    }
    return {};
}

void MyPageEditorModel::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    emit editingChanged();
}

void MyPageEditorModel::appeared()
{
    // A copy already taken is kept, so appearing a second time does not throw away unsaved edits.
    if (m_copy || m_pageID.isNull())
        return;
    m_copy = MyPages::shared().page(m_pageID);
    if (m_copy)
        changed();
}

void MyPageEditorModel::choose(const QString &swatch)
{
    const Swatch *chosen = LookColors::find(LookColors::accents(), swatch);
    if (!m_copy || !chosen || m_copy->color == chosen->hex)
        return;
    m_copy->color = chosen->hex;
    changed();
}

void MyPageEditorModel::setKind(int row, const QString &kind)
{
    MyBlock *block = blockAt(row);
    const auto known = MyBlockKinds::fromRawValue(kind);
    // Only the kind changes; title and value stay, so switching to another kind and back loses no
    // text.
    if (!block || !known || block->kind == *known)
        return;
    block->kind = *known;
    changed();
}

void MyPageEditorModel::setTitle(int row, const QString &text)
{
    const QString title = oneLine(text);
    MyBlock *block = blockAt(row);
    if (!block || block->title == title)
        return;
    block->title = title;
    changed();
}

void MyPageEditorModel::setValue(int row, const QString &value)
{
    MyBlock *block = blockAt(row);
    // The value is stored as given, line breaks included, whereas titles pass through oneLine.
    if (!block || block->value == value)
        return;
    block->value = value;
    changed();
}

void MyPageEditorModel::move(int from, int to)
{
    // blockAt also fails without a copy, so both checks together make the dereference and the two
    // indices valid. Moving 0 to 2 in A, B, C gives B, C, A.
    if (!blockAt(from) || !blockAt(to) || from == to)
        return;
    m_copy->blocks.move(from, to);
    changed();
}

void MyPageEditorModel::remove(int row)
{
    if (!blockAt(row))
        return;
    m_copy->blocks.removeAt(row);
    changed();
}

void MyPageEditorModel::addButton()
{
    if (!m_copy)
        return;
    MyBlock block;
    // The rows are keyed by block id, so each new block needs an id of its own.
    block.id = QUuid::createUuid();
    block.kind = MyBlock::Kind::command;
    block.title = QStringLiteral("New button");
    // A placeholder until done, which sets the symbol again from the title and value.
    block.symbol = QStringLiteral("sparkle");
    m_copy->blocks.append(block);
    changed();
}

void MyPageEditorModel::done()
{
    if (m_copy) {
        // Title and value are joined and lowercased before the lookup: "Open" and "YouTube" become
        // "open youtube". This replaces the symbol of every block, edited or not.
        for (MyBlock &block : m_copy->blocks)
            block.symbol = MyPages::symbol((block.title + QLatin1Char(' ') + block.value).toLower());
        MyPages::shared().update(*m_copy);
    }
    emit finished();
}

void MyPageEditorModel::deletePage()
{
    MyPages &store = MyPages::shared();
    QList<MyPage> pages = store.pages();
    // Matches by the id that was set, so unsaved edits in the copy play no part.
    pages.removeIf([this](const MyPage &page) { return page.id == m_pageID; });
    store.setPages(pages);
    store.save();
    emit finished();
}

MyBlock *MyPageEditorModel::blockAt(int row)
{
    if (!m_copy || row < 0 || row >= m_copy->blocks.size())
        return nullptr;
    // The pointer is good only until the list next grows, shrinks or is replaced. Non-const
    // indexing detaches a shared list first, so writing through it leaves other holders of that
    // list unchanged.
    return &m_copy->blocks[row];
}

void MyPageEditorModel::changed()
{
    // The rows are refilled before the signal, so its handlers find them in step with the copy.
    m_blocks.setRows(m_copy ? m_copy->blocks : QList<MyBlock>());
    emit copyChanged();
}
