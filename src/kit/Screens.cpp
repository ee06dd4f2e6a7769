/*
 * Finds a screen by its id in one constant table and turns the matching row into a URL, a title or
 * a symbol. The lookups go through `find`, and an unknown id gives an empty value, not an error.
 * Two marker strings in the rows stand for words that can change: `title` and `symbol` replace
 * them at each call, so the table itself stays constant and callers get the word as it is then.
 */
#include "kit/Screens.h"

#include "link/Words.h"

#include <QLatin1String>

namespace {

// Plain pointers to literals, so that the table can be constexpr. The readers take the text as
// Latin-1, so a row should keep to ASCII.
struct Entry
{
    const char *id;
    // Under qrc:/qt/qml.
    const char *file;
    const char *title;
    const char *symbol;
};

// A title or symbol that is a stored name, read when it is asked for.
constexpr char assistantName[] = "%assistant";
// Stands in both columns: `title` turns it into the computer's word, `symbol` into
// `computerSymbol()`. It is recognised by its text, so no real title or symbol may be spelled the
// same.
constexpr char computerName[] = "%computer";

// Hub pages carry the ids the hub stores them by. A title left empty is given by whoever opens
// the screen (a folder's name, a parcel's).
constexpr Entry table[] = {
    // The tabs, in the tab bar's order (MainTabsModel).
    {"today", "Kestrel/Today/TodayScreen.qml", "Today", "sun.horizon.fill"},
    {"assistant", "Kestrel/Assistant/AssistantScreen.qml", assistantName, "circle.hexagongrid.circle.fill"},
    {"computer", "Kestrel/Control/MacScreen.qml", computerName, computerName},
    {"music", "Kestrel/Pages/MusicScreen.qml", "Music", "music.note"},
    {"more", "Kestrel/App/MoreScreen.qml", "More", "ellipsis.circle.fill"},
    // Opened from More.
    {"settings", "Kestrel/App/SettingsScreen.qml", "Settings", "gearshape.fill"},
    {"hubFolder", "Kestrel/App/HubFolderScreen.qml", "", "square.grid.2x2"},
    {"mail", "Kestrel/Pages/MailScreen.qml", "Mail", "envelope.fill"},
    {"mailDetail", "Kestrel/Pages/MailDetail.qml", "", "envelope"},
    {"connection", "Kestrel/App/ConnectionScreen.qml", "Connection", computerName},
    // The hub pages.
    {"deck", "Kestrel/Pages/DeckScreen.qml", "Deck", "square.grid.3x3.fill"},
    {"toss", "Kestrel/Toss/TossScreen.qml", "Toss", "paperplane.fill"},
    {"wingman", "Kestrel/Wingman/WingmanScreen.qml", "Wingman", "bubble.left.and.text.bubble.right.fill"},
    {"translate", "Kestrel/Translate/TranslateScreen.qml", "Translate", "character.bubble.fill"},
    {"parcels", "Kestrel/Parcels/ParcelsScreen.qml", "Deliveries", "shippingbox.fill"},
    {"weather", "Kestrel/Weather/WeatherScreen.qml", "Weather", "cloud.sun.fill"},
    {"trackpad", "Kestrel/Control/TrackpadScreen.qml", "Trackpad", "rectangle.and.hand.point.up.left.filled"},
    {"printer", "Kestrel/Pages/PrinterScreen.qml", "Printer", "cube.fill"},
    {"shortcuts", "Kestrel/Pages/ShortcutsScreen.qml", "Shortcuts", "square.stack.3d.up.fill"},
    {"sound", "Kestrel/Pages/SoundScreen.qml", "Sound", "speaker.wave.2.fill"},
    {"tapIn", "Kestrel/Pages/TapInScreen.qml", "Red Av", "sensor.tag.radiowaves.forward.fill"},
    {"googleHome", "Kestrel/Pages/GoogleHomeScreen.qml", "Google Home", "homekit"},
    // Opened from the computer tab.
    {"remoteScreen", "Kestrel/Control/RemoteScreen.qml", "Screen", "rectangle.on.rectangle"},
    {"camera", "Kestrel/Camera/CameraScreen.qml", "Security camera", "video.fill"},
    {"workComputer", "Kestrel/Control/WorkComputerScreen.qml", "Work computer", "desktopcomputer"},
    // The user's own pages, and a parcel of the deliveries list.
    {"myPage", "Kestrel/MyPages/MyPageScreen.qml", "Page", "sparkle"},
    {"pageEditor", "Kestrel/MyPages/MyPageEditor.qml", "Edit page", "pencil"},
    {"parcel", "Kestrel/Parcels/ParcelDetail.qml", "", "shippingbox"},
};

// The match is exact, case included, and the first row wins: a second row with the same id would
// never be reached. The pointer leads into the static table, so it stays valid and nobody frees
// it.
const Entry *find(const QString &id)
{
    for (const Entry &entry : table) {
        if (id == QLatin1String(entry.id))
            return &entry;
    }
    return nullptr;
}

} // namespace

QVariantMap ScreenEntry::toMap() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("symbol"), symbol}};
}

QVariantList toMaps(const QList<ScreenEntry> &entries)
{
    QVariantList maps;
    for (const ScreenEntry &entry : entries)
        maps.append(entry.toMap());
    return maps;
}

namespace ScreenTable {

QStringList ids()
{
    QStringList list;
    for (const Entry &entry : table)
        list.append(QLatin1String(entry.id));
    return list;
}

bool contains(const QString &id)
{
    return find(id) != nullptr;
}

QUrl url(const QString &id)
{
    const Entry *entry = find(id);
    if (!entry)
        return {};
    // "today" gives qrc:/qt/qml/Kestrel/Today/TodayScreen.qml.
    return QUrl(QStringLiteral("qrc:/qt/qml/") + QLatin1String(entry->file));
}

QString title(const QString &id)
{
    const Entry *entry = find(id);
    if (!entry)
        return {};
    const QLatin1String text(entry->title);
    // Both markers are tested before the text is returned, or a view would show "%assistant"
    // itself.
    if (text == QLatin1String(assistantName))
        return Words::assistant();
    if (text == QLatin1String(computerName))
        return Words::computer();
    // May be empty for a known id too, as for "hubFolder"; only `contains` tells that from an
    // unknown one.
    return text;
}

QString symbol(const QString &id)
{
    const Entry *entry = find(id);
    if (!entry)
        return {};
    const QLatin1String name(entry->symbol);
    // Only the computer's marker is replaced here; the assistant's would come out as it stands, so
    // it belongs in the title column alone.
    if (name == QLatin1String(computerName))
        return computerSymbol();
    return name;
}

ScreenEntry entry(const QString &id)
{
    // An unknown id is not refused: the entry then carries that id with an empty title and symbol.
    return {id, title(id), symbol(id)};
}

QString computerSymbol()
{
    return Words::isPC() ? QStringLiteral("pc") : QStringLiteral("desktopcomputer");
}

} // namespace ScreenTable
