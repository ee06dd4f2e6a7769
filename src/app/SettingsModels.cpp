/*
 * Backs the settings tabs and the connection row with models that keep little state of their own.
 * A fixed table maps each tab id to its title, symbol and view, with the screen table filling the
 * gaps. The models behind the tabs read shared objects when a property is asked for and pass
 * writes straight on to them. Change notices travel the other way: each constructor connects
 * signals of the shared objects to one signal of its model, which makes QML read the properties
 * again. Version and build are the exception, being fixed when their model is made.
 */
#include "app/SettingsModels.h"

#include "app/ConnectionSettingsModel.h"
#include "assistant/Speaker.h"
#include "client/LinkClient.h"
#include "kit/AppLook.h"
#include "kit/DateText.h"
#include "kit/Screens.h"
#include "link/Words.h"
#include "platform/Haptics.h"
#include "sensors/HealthSync.h"

#ifndef KX_VERSION
#error "KX_VERSION is compiled in"
#endif

namespace {

const QString enDash = QStringLiteral("\u2013");

struct Tab
{
    const char *id;
    // nullptr: the title or the symbol of `screen` in the screen table.
    const char *title;
    const char *symbol;
    // Must be set in a row whose title or symbol is nullptr, because title() and symbol() then use
    // it as the key into the screen table.
    const char *screen;
    const char *view; // under qrc:/qt/qml/Kestrel/
};

// The computer tab's title: the stored word as it stands, not the computer screen's title.
constexpr char computerAsStored[] = "%computer";

// The row order is the order of the tab strip. The "general" row has to stay, since SettingsModel
// starts on that id.
constexpr Tab table[] = {
    {"general", "General", "gearshape", nullptr, "App/GeneralSettings.qml"},
    {"quill", nullptr, "circle.hexagongrid.circle", "assistant", "App/QuillSettings.qml"},
    {"mac", computerAsStored, nullptr, "connection", "App/ConnectionSettings.qml"},
    {"pages", "Pages", "square.grid.2x2", nullptr, "App/PagesSettings.qml"},
    {"data", "Data", "heart.text.square", nullptr, "App/DataSettings.qml"},
    {"updates", "Updates", "arrow.triangle.2.circlepath", nullptr, "App/UpdateSettings.qml"},
};

// The match is exact, so "General" finds nothing. The result points into the constant table and
// stays valid for the whole run; callers must handle nullptr for an unknown id.
const Tab *find(const QString &id)
{
    for (const Tab &tab : table) {
        if (id == QLatin1String(tab.id))
            return &tab;
    }
    return nullptr;
}

// Decides by the type held, not by the content: an empty string stays empty, while a number such
// as 7 or an invalid variant gives the dash.
QString textOr(const QVariant &entry)
{
    return entry.typeId() == QMetaType::QString ? entry.toString() : enDash;
}

} // namespace

SettingsModel::SettingsModel(QObject *parent) : QObject(parent)
{
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &SettingsModel::namesChanged);
}

QStringList SettingsModel::tabs()
{
    QStringList ids;
    for (const Tab &tab : table)
        ids.append(QLatin1String(tab.id));
    return ids;
}

QString SettingsModel::title(const QString &id)
{
    const Tab *tab = find(id);
    if (!tab)
        return {};
    if (!tab->title)
        return ScreenTable::title(QLatin1String(tab->screen));
    // Compares addresses, not characters: the "mac" row holds a pointer to this very array. It has
    // to come before the last return, which would show the marker's own text as the title.
    if (tab->title == computerAsStored)
        return Words::computerAsStored();
    return QLatin1String(tab->title);
}

QString SettingsModel::symbol(const QString &id)
{
    const Tab *tab = find(id);
    if (!tab)
        return {};
    // "mac" has no symbol of its own and gets the one for "connection", while "quill" has one and
    // takes only its title from the screen table.
    return tab->symbol ? QString(QLatin1String(tab->symbol)) : ScreenTable::symbol(QLatin1String(tab->screen));
}

QUrl SettingsModel::view(const QString &id)
{
    const Tab *tab = find(id);
    // For example, "data" gives qrc:/qt/qml/Kestrel/App/DataSettings.qml, and an unknown id gives
    // an empty URL.
    return tab ? QUrl(QStringLiteral("qrc:/qt/qml/Kestrel/") + QLatin1String(tab->view)) : QUrl();
}

QList<ScreenEntry> SettingsModel::entries()
{
    QList<ScreenEntry> list;
    for (const QString &id : tabs())
        list.append({id, title(id), symbol(id)});
    return list;
}

void SettingsModel::choose(const QString &tab)
{
    // Unknown ids are dropped before the haptic, so `m_tab` keeps naming a row of the table and
    // view() finds a file for it.
    if (!find(tab))
        return;
    platform::Haptics::shared().impact(platform::Haptics::Impact::Light);
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

GeneralSettingsModel::GeneralSettingsModel(QObject *parent) : QObject(parent)
{
    connect(&AppLook::shared(), &AppLook::versionChanged, this, &GeneralSettingsModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &GeneralSettingsModel::changed);
}

QString GeneralSettingsModel::name() const
{
    return AppLook::shared().name();
}

void GeneralSettingsModel::setName(const QString &name)
{
    // `changed` is not emitted here; it follows only when AppLook reports a new version or the
    // client reports new names.
    AppLook::shared().setName(name);
}

bool GeneralSettingsModel::quillLook() const
{
    return AppLook::shared().background() == QLatin1String("quill");
}

void GeneralSettingsModel::setQuillLook(bool on)
{
    AppLook &look = AppLook::shared();
    if (on) {
        look.setBackground(QStringLiteral("quill"));
        look.setAccent(QStringLiteral("cyan"));
    } else {
        look.setBackground(QStringLiteral("system"));
    }
}

QString GeneralSettingsModel::nameNote() const
{
    return "Used for the greeting on Today. Leave it empty to use the name from the " + Words::computerAsStored() + ".";
}

QString GeneralSettingsModel::quillFooter() const
{
    return "The dark, glowing look of full-screen Quill on the " + Words::computerAsStored() + ".";
}

QuillSettingsModel::QuillSettingsModel(QObject *parent) : QObject(parent)
{
    connect(&Speaker::shared(), &Speaker::speakRepliesChanged, this, &QuillSettingsModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &QuillSettingsModel::changed);
}

bool QuillSettingsModel::speakReplies() const
{
    return Speaker::shared().speakReplies();
}

void QuillSettingsModel::setSpeakReplies(bool on)
{
    // The switch has no copy in this model: speakReplies() reads the speaker again, and `changed`
    // follows the speaker's own signal.
    Speaker::shared().setSpeakReplies(on);
}

QString QuillSettingsModel::speakFooter() const
{
    return Words::assistant() + " reads answers out loud on this iPhone.";
}

QString QuillSettingsModel::name() const
{
    return Words::assistant();
}

QString QuillSettingsModel::nameFooter() const
{
    return "Change the name, personality and voice on the " + Words::computerAsStored() + ", in Settings, "
        + Words::assistant() + ".";
}

DataSettingsModel::DataSettingsModel(QObject *parent) : QObject(parent)
{
    // Each input of the texts below needs its connection here, because QML rereads them only on
    // `changed`. A new property drawn from another signal needs one too.
    HealthSync *health = &HealthSync::shared();
    connect(health, &HealthSync::isOnChanged, this, &DataSettingsModel::changed);
    connect(health, &HealthSync::isSyncingChanged, this, &DataSettingsModel::changed);
    connect(health, &HealthSync::problemChanged, this, &DataSettingsModel::changed);
    connect(health, &HealthSync::lastSyncChanged, this, &DataSettingsModel::changed);
    connect(health, &HealthSync::summaryChanged, this, &DataSettingsModel::changed);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &DataSettingsModel::changed);
}

// The order of the tests sets which state wins. A sync running while health is off, for instance,
// still reads "Waiting for permission", because isOn() is tested before isSyncing().
QString DataSettingsModel::health() const
{
    const HealthSync &health = HealthSync::shared();
    if (!health.healthDataAvailable())
        return QStringLiteral("Not on this device");
    if (!health.isOn())
        return QStringLiteral("Waiting for permission");
    if (health.isSyncing())
        return QStringLiteral("Sending\u2026");
    return QStringLiteral("Automatic");
}

QString DataSettingsModel::problem() const
{
    return HealthSync::shared().problem();
}

QString DataSettingsModel::lastSync() const
{
    const QDateTime last = HealthSync::shared().lastSync();
    if (!last.isValid())
        return QStringLiteral("Not yet");
    // Measured against the clock at the moment of reading, so the phrase on screen doesn't age by
    // itself; it is renewed when `changed` makes the view read it again.
    return DateText::relative(last, QDateTime::currentDateTimeUtc(), QLocale());
}

QString DataSettingsModel::summary() const
{
    return HealthSync::shared().summary();
}

QString DataSettingsModel::footer() const
{
    return "Steps and sleep go to your " + Words::computerAsStored()
        + " by themselves whenever you open the app. To stop it, turn Kestrel off in the Health app, under Sharing, "
          "Apps.";
}

// Both macros arrive as string literals, so textOr keeps them as they are. Only the protected
// constructor, which accepts any QVariant, can lead to the dash.
UpdateSettingsModel::UpdateSettingsModel(QObject *parent)
    : UpdateSettingsModel(QStringLiteral(KX_VERSION), QStringLiteral(KX_BUILD), parent)
{
}

UpdateSettingsModel::UpdateSettingsModel(const QVariant &version, const QVariant &build, QObject *parent)
    : QObject(parent), m_version(textOr(version)), m_build(textOr(build))
{
    // Only the footer contains a stored word, so it alone needs a signal; version and build are
    // constant.
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, &UpdateSettingsModel::footerChanged);
}

QString UpdateSettingsModel::footer() const
{
    return "Your " + Words::computerAsStored()
        + " builds and installs new versions of this app by itself whenever its code changes, while the iPhone is "
          "nearby and unlocked.";
}

MoreModel::MoreModel(QObject *parent) : QObject(parent), m_client(&LinkClient::shared())
{
    connect(m_client, &LinkClient::reachChanged, this, &MoreModel::changed);
    connect(m_client, &LinkClient::namesChanged, this, &MoreModel::changed);
    connect(m_client, &LinkClient::endpointChanged, this, &MoreModel::changed);
}

QString MoreModel::macName() const
{
    // The QPointer turns null once the client is destroyed, so a later read gives an empty name
    // instead of following a dangling pointer.
    return m_client ? m_client->macName() : QString();
}

QString MoreModel::symbol() const
{
    return ScreenTable::computerSymbol();
}

QString MoreModel::statusText() const
{
    // Borrows the connection screen's wording, so both places describe the same reach alike.
    // Without a client the status is that of Unknown.
    return ConnectionSettingsModel::statusText(m_client ? m_client->reach() : LinkClient::Reach::Unknown);
}
