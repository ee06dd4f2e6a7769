#include "mypages/MyPages.h"

#include "kit/LookColors.h"
#include "platform/Defaults.h"

#include <QRandomGenerator>

namespace {

QList<KeyedRole<MyPage>> pageRoles()
{
    return {KeyedRole<MyPage>::of("id", [](const MyPage &page) { return page.id.toString(QUuid::WithoutBraces); }),
            KeyedRole<MyPage>::of("title", [](const MyPage &page) { return page.title; }),
            KeyedRole<MyPage>::of("symbol", [](const MyPage &page) { return page.symbol; }),
            KeyedRole<MyPage>::of("color", [](const MyPage &page) { return MyPages::colorOf(page.color); })};
}

QList<MyPage> readStored()
{
    platform::Defaults &defaults = *platform::standardDefaults();
    const QVariant stored = defaults.value(MyPages::storedKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const QByteArray bytes = stored.toByteArray();
    if (auto pages = wire::tryDecode<QList<MyPage>>(bytes))
        return std::move(*pages);
    // The list stays empty, as if nothing were stored; what was stored is kept aside under the
    // first free key, unless a key already keeps these very bytes (the same list met again at the
    // next start).
    defaults.keepAside(MyPages::storedKey, bytes);
    return {};
}

} // namespace

QString MyPages::unreadableKeyAt(int n)
{
    return platform::Defaults::asideKey(storedKey, n);
}

namespace MyBlockKinds {

QString rawValue(MyBlock::Kind kind)
{
    switch (kind) {
    case MyBlock::Kind::command:
        return QStringLiteral("command");
    case MyBlock::Kind::link:
        return QStringLiteral("link");
    case MyBlock::Kind::note:
        return QStringLiteral("note");
    }
    return {};
}

std::optional<MyBlock::Kind> fromRawValue(const QString &text)
{
    for (MyBlock::Kind kind : allCases) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace MyBlockKinds

MyPages::MyPages() : m_pages(readStored()), m_rows([](const MyPage &page) { return page.id; }, pageRoles())
{
    m_rows.setRows(m_pages);
    connect(platform::standardDefaults(), &platform::Defaults::written, this, &MyPages::showWritten);
}

void MyPages::setPages(QList<MyPage> pages)
{
    m_pages = std::move(pages);
    publish();
}

std::optional<MyPage> MyPages::page(const QUuid &id) const
{
    for (const MyPage &page : m_pages) {
        if (page.id == id)
            return page;
    }
    return std::nullopt;
}

void MyPages::update(const MyPage &page)
{
    for (MyPage &stored : m_pages) {
        if (stored.id == page.id) {
            stored = page;
            publish();
            save();
            return;
        }
    }
}

void MyPages::save() const
{
    // Encoded by the store's writer: a thousand pages take longer than a frame.
    platform::standardDefaults()->setMade(storedKey, [pages = m_pages]() -> std::optional<QByteArray> {
        try {
            return wire::encode(pages);
        } catch (const wire::EncodeError &) {
            return std::nullopt;
        }
    });
}

void MyPages::showWritten()
{
    const QString problem = platform::standardDefaults()->failed(storedKey) ? unsavedProblem : QString();
    if (problem == m_saveProblem)
        return;
    m_saveProblem = problem;
    emit saveProblemChanged();
}

int MyPages::drawFromSystem(int bound)
{
    return int(QRandomGenerator::system()->bounded(quint32(bound)));
}

QColor MyPages::colorOf(quint32 color)
{
    return colorFromHex(color & 0xFFFFFF);
}

void MyPages::publish()
{
    m_rows.setRows(m_pages);
    emit pagesChanged();
}
