#pragma once

#include "wire/Record.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

// One entry of a user page: a button whose sentence goes to the assistant, a link opened on the
// phone, or a note that is only shown.
struct MyBlock : wire::HashableRecord<MyBlock>
{
    enum class Kind { command, link, note };

    QUuid id;
    Kind kind = Kind::command;
    QString title;  // the tile's label; a note shows its value instead
    QString value;  // the sentence, the web address or the note's text
    QString symbol; // a symbol name

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &MyBlock::id), wire::field("kind", &MyBlock::kind),
                          wire::field("title", &MyBlock::title), wire::field("value", &MyBlock::value),
                          wire::field("symbol", &MyBlock::symbol)};
    }
};

namespace MyBlockKinds {

// Every kind, in the order pickers list them.
inline constexpr std::array<MyBlock::Kind, 3> allCases{MyBlock::Kind::command, MyBlock::Kind::link,
                                                       MyBlock::Kind::note};
// "command", "link" or "note".
QString rawValue(MyBlock::Kind kind);
std::optional<MyBlock::Kind> fromRawValue(const QString &text);

} // namespace MyBlockKinds

namespace wire {

template<>
struct Coder<MyBlock::Kind>
{
    template<class V>
    static MyBlock::Kind read(const V &v, const Path &p)
    {
        const auto kind = MyBlockKinds::fromRawValue(Coder<QString>::read(v, p));
        if (!kind)
            fail(p, "is not a kind of entry");
        return *kind;
    }
    static void write(json::TextWriter &w, MyBlock::Kind v) { w.string(MyBlockKinds::rawValue(v)); }
    static bool equal(MyBlock::Kind a, MyBlock::Kind b) { return a == b; }
    static size_t hash(MyBlock::Kind v, size_t seed) { return hashCombine(seed, size_t(v)); }
};

} // namespace wire

// One page the user built: a titled, coloured grid of entries.
struct MyPage : wire::HashableRecord<MyPage>
{
    QUuid id;
    QString title;
    QString symbol;
    quint32 color = 0; // 0xRRGGBB; the bits above the low 24 are ignored where it shows
    QList<MyBlock> blocks;

    static constexpr auto fields()
    {
        return std::tuple{wire::identity("id", &MyPage::id), wire::field("title", &MyPage::title),
                          wire::field("symbol", &MyPage::symbol), wire::field("color", &MyPage::color),
                          wire::field("blocks", &MyPage::blocks)};
    }
};
