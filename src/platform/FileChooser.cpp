/*
 * Asks the desktop portal over the session bus to show its file dialog, and turns what comes back
 * into one of the chooser's signals. Each open() makes a helper object, a child of the chooser,
 * which listens for the portal's Response signal, emits picked() or dismissed() and then deletes
 * itself. A missing bus or a failed call sends the same helper down the absent() path instead.
 * Name filters travel as D-Bus structures, whose types have to be registered before a call carries
 * them.
 */
#include "platform/FileChooser.h"
#include "platform/FileNames.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One filter as the portal takes it: its name and its glob patterns (kind 0).
struct PortalFilter
{
    QString name;
    QList<QPair<uint, QString>> patterns;
};

// Writes the D-Bus shape (sa(us)): the name, then an array of kind and pattern pairs. Each begin
// needs its matching end, in this nesting, for the signature to come out right.
QDBusArgument &operator<<(QDBusArgument &out, const PortalFilter &filter)
{
    out.beginStructure();
    out << filter.name;
    // The element type is given up front, so a filter with no patterns still makes a correctly
    // typed empty array.
    out.beginArray(qMetaTypeId<QPair<uint, QString>>());
    for (const auto &[kind, pattern] : filter.patterns) {
        out.beginStructure();
        out << kind << pattern;
        out.endStructure();
    }
    out.endArray();
    out.endStructure();
    return out;
}

// Registering a type with QtDBus takes both directions, so this reads the fields in the order they
// are written above.
const QDBusArgument &operator>>(const QDBusArgument &in, PortalFilter &filter)
{
    in.beginStructure();
    in >> filter.name;
    in.beginArray();
    filter.patterns.clear();
    while (!in.atEnd()) {
        QPair<uint, QString> pattern;
        in.beginStructure();
        in >> pattern.first >> pattern.second;
        in.endStructure();
        filter.patterns << pattern;
    }
    in.endArray();
    in.endStructure();
    return in;
}

} // namespace

// The macro has to stand at global scope, which is why the unnamed namespace closes before it.
Q_DECLARE_METATYPE(PortalFilter)

namespace platform {

namespace {

// "Photos (*.jpg *.png)" as the portal's filter.
QList<PortalFilter> filtersOf(const QStringList &nameFilters)
{
    // "Photos (*.jpg *.png)" gives the label "Photos" and the text "*.jpg *.png", which is split
    // at spaces into two patterns. A filter without closing parentheses, such as "*.txt", serves
    // as both label and pattern.
    static const QRegularExpression named(QStringLiteral("^(.*?)\\s*\\(([^)]*)\\)\\s*$"));
    QList<PortalFilter> filters;
    for (const QString &nameFilter : nameFilters) {
        const QRegularExpressionMatch match = named.match(nameFilter);
        PortalFilter filter{match.hasMatch() ? match.captured(1) : nameFilter, {}};
        for (const QString &pattern : (match.hasMatch() ? match.captured(2) : nameFilter).split(u' ', Qt::SkipEmptyParts))
            filter.patterns << qMakePair(0u, pattern);
        filters << filter;
    }
    return filters;
}

// Hears the portal's answer to one request, on the request's own object, and reports it once.
class PortalAnswer final : public QObject
{
    Q_OBJECT

public:
    // The tag is held weakly: if it is destroyed while the dialog is open, the signal carries null
    // in its place.
    PortalAnswer(FileChooser &chooser, QObject *tag) : QObject(&chooser), m_chooser(&chooser), m_tag(tag) {}

    void absent()
    {
        if (m_chooser)
            emit m_chooser->absent(m_tag);
        deleteLater();
    }

public slots:
    void respond(uint response, const QVariantMap &results)
    {
        const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
        QList<QUrl> files;
        for (const QString &uri : uris) {
            const QUrl url(uri);
            if (url.isLocalFile())
                files << fileNames::keptBytes(url);
        }
        if (m_chooser) {
            // Response 0 means the user confirmed. It still ends as dismissed() when no local file
            // is among the addresses, so picked() has at least one file to give.
            if (response == 0 && !files.isEmpty())
                emit m_chooser->picked(m_tag, files);
            else
                emit m_chooser->dismissed(m_tag);
        }
        deleteLater();
    }

private:
    QPointer<FileChooser> m_chooser;
    QPointer<QObject> m_tag;
};

} // namespace

void PortalFileChooser::open(const Request &request, QObject *tag)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto *answer = new PortalAnswer(*this, tag);
    if (!bus.isConnected()) {
        // Queued, so absent() is emitted after open() has returned and not in the middle of it.
        QMetaObject::invokeMethod(answer, &PortalAnswer::absent, Qt::QueuedConnection);
        return;
    }
    qDBusRegisterMetaType<QPair<uint, QString>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();

    // The answer comes on an object named by our name on the bus and a token of our own; heard
    // before asking, so it cannot come first.
    const QString token = QStringLiteral("kestrel") + QUuid::createUuid().toString(QUuid::Id128);
    // The portal builds the path from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42". The token is plain letters and digits, as an object
    // path demands.
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    const QString requestPath = portalPath + QStringLiteral("/request/") + sender + u'/' + token;
    bus.connect(portal, requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                answer, SLOT(respond(uint, QVariantMap)));

    // The token here must be the one in the path above, or the Response would arrive on an object
    // nobody hears.
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("multiple"), request.multiple},
                        {QStringLiteral("modal"), true}};
    if (!request.nameFilters.isEmpty())
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filtersOf(request.nameFilters)));
    // The portal takes the folder as bytes with an ending zero, not as a string, since a path need
    // not be UTF-8.
    if (request.folder.isLocalFile())
        options.insert(QStringLiteral("current_folder"), QFile::encodeName(request.folder.toLocalFile()) + '\0');
    QDBusMessage call = QDBusMessage::createMethodCall(portal, portalPath, QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("OpenFile"));
    call << QString() << request.title << options;
    // The reply only acknowledges the request; the choice itself comes with the signal. The ten
    // seconds therefore do not limit how long the dialog may stay open.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), answer);
    connect(watcher, &QDBusPendingCallWatcher::finished, answer, [answer, watcher] {
        watcher->deleteLater();
        // No portal, or one without a chooser: the caller shows its own.
        if (QDBusPendingReply<QDBusObjectPath>(*watcher).isError())
            answer->absent();
    });
}

} // namespace platform

#include "FileChooser.moc"
