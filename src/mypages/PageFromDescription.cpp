// How MyPages builds a page from a one-line description, without asking the computer.

#include "kit/LookColors.h"
#include "link/Words.h"
#include "mypages/MyPages.h"

#include <QStringList>

namespace {

// One site an item may name. blockOf searches the item for the key and also puts it through
// titleCase to make the command, so "prime video" becomes "open Prime Video".
struct Site
{
    const char *key; // found anywhere in the lower-cased item
    const char *symbol;
};

// Searched in this order.
constexpr Site sites[] = {
    {"youtube", "play.rectangle.fill"},
    {"netflix", "tv.fill"},
    {"prime video", "tv.fill"},
    {"disney", "tv.fill"},
    {"stan", "tv.fill"},
    {"binge", "tv.fill"},
    {"spotify", "music.note"},
    {"gmail", "envelope.fill"},
    {"github", "chevron.left.forwardslash.chevron.right"},
    {"google", "magnifyingglass"},
};

struct Keyword
{
    // Lower-case, since symbol() matches it with case against text already lowered.
    const char *word;
    const char *symbol;
};

// Searched in this order: the first keyword found gives the symbol.
constexpr Keyword keywords[] = {
    {"lock", "lock.fill"},
    {"sleep", "moon.fill"},
    {"volume", "speaker.wave.2.fill"},
    {"mute", "speaker.slash.fill"},
    {"play", "play.fill"},
    {"pause", "pause.fill"},
    {"next", "forward.fill"},
    {"previous", "backward.fill"},
    {"screenshot", "camera.viewfinder"},
    {"dark", "moon.circle.fill"},
    {"light", "sun.max.fill"},
    {"search", "magnifyingglass"},
    {"full screen", "arrow.up.left.and.arrow.down.right"},
    {"split", "rectangle.split.2x1.fill"},
    {"music", "music.note"},
    {"timer", "timer"},
    {"focus", "scope"},
    {"email", "envelope.fill"},
    {"mail", "envelope.fill"},
    {"open", "app.fill"},
    {"brightness", "sun.max.fill"},
    {"enter", "return"},
    {"scroll", "scroll.fill"},
};

const QString noteSymbol = QStringLiteral("note.text");
const QString linkSymbol = QStringLiteral("link");
const QString emptyPageSymbol = QStringLiteral("square.grid.2x2.fill");
const QString untitled = QStringLiteral("My page");

// The breaks that trimmedOnLine has to leave in place; QChar::isSpace counts them as space too, so
// they are told apart here.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool isSpaceOnLine(QChar c)
{
    return c.isSpace() && !isLineBreak(c);
}

// `text` without the white space around it, line breaks kept.
QString trimmedOnLine(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOnLine(text.at(start)))
        ++start;
    while (end > start && isSpaceOnLine(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Splits on commas once the other separators have been turned into commas, on its own copy. "lock
// and sleep; note: buy milk" gives "lock", "sleep" and "note: buy milk".
QStringList itemsOf(QString description)
{
    description.replace(QLatin1String(" and "), QLatin1String(","));
    description.replace(QLatin1Char('\n'), QLatin1Char(','));
    description.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList items;
    for (const QString &piece : description.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Takes off line breaks as well: text with "\r\n" endings still has its "\r" here. A piece
        // of nothing but spaces gets past SkipEmptyParts and is dropped below.
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// The first user-perceived character in upper case (full case mapping: "ß" becomes "SS").
QString upperFirst(const QString &text)
{
    const QString first = Words::leftGraphemes(text, 1);
    return first.toUpper() + text.mid(first.size());
}

// Every word's first letter upper-case, the rest lower-case.
QString titleCase(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words)
        word = upperFirst(word.toLower());
    return words.join(QLatin1Char(' '));
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// Makes one item a block, trying note, link, named site and plain command in that order. The order
// decides: a site's name with a dot and no space is a link, while "github" alone becomes the
// command "open Github".
MyBlock blockOf(const QString &item)
{
    const QString lowered = item.toLower();
    MyBlock block;
    block.id = QUuid::createUuid();
    if (startsWithAny(lowered, {"note:", "note "})) {
        block.kind = MyBlock::Kind::note;
        block.title = QStringLiteral("Note");
        // Both prefixes are five characters long, so one cut serves either: "note: buy milk"
        // leaves " buy milk", then "buy milk".
        block.value = trimmedOnLine(item.mid(5));
        block.symbol = noteSymbol;
        return block;
    }
    const bool web = lowered.startsWith(QLatin1String("http"));
    if (web || (lowered.contains(QLatin1Char('.')) && !lowered.contains(QLatin1Char(' ')))) {
        block.kind = MyBlock::Kind::link;
        block.value = web ? item : QStringLiteral("https://") + item;
        block.title = QString(item).remove(QLatin1String("https://"));
        block.symbol = linkSymbol;
        return block;
    }
    block.kind = MyBlock::Kind::command;
    block.title = upperFirst(item);
    for (const Site &site : sites) {
        const QLatin1String key(site.key);
        if (lowered.contains(key)) {
            // An item that starts with one of these verbs is a command already and stays as typed,
            // like "play Spotify"; "my gmail" becomes "open Gmail" under the title "My gmail".
            block.value = startsWithAny(lowered, {"open", "play", "search"}) ? item
                                                                             : QStringLiteral("open ") + titleCase(key);
            block.symbol = QLatin1String(site.symbol);
            return block;
        }
    }
    block.value = item;
    block.symbol = MyPages::symbol(lowered);
    return block;
}

} // namespace

// The table's order settles an item with several keywords: "mute the volume" gets the symbol of
// "volume", which stands before "mute".
QString MyPages::symbol(const QString &lowered)
{
    for (const Keyword &keyword : keywords) {
        if (lowered.contains(QLatin1String(keyword.word)))
            return QLatin1String(keyword.symbol);
    }
    return QStringLiteral("sparkle");
}

MyPage MyPages::build(const QString &description, const QString &title, const Draw &draw)
{
    MyPage page;
    page.id = QUuid::createUuid();
    for (const QString &item : itemsOf(description))
        page.blocks.append(blockOf(item));
    // Trimming only tests for an empty title: two spaces become "My page", but " Work " keeps its
    // spaces.
    page.title = trimmedOnLine(title).isEmpty() ? untitled : title;
    page.symbol = page.blocks.isEmpty() ? emptyPageSymbol : page.blocks.first().symbol;
    const QList<Swatch> &accents = LookColors::accents();
    // The draw must answer from 0 to the count less one, as at() takes no index outside the list;
    // so there must be at least one accent.
    page.color = accents.at(draw(int(accents.size()))).hex;
    return page;
}
