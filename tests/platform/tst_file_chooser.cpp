// The desktop's file chooser through the desktop portal, on a session bus of the test's own with a
// stand-in portal on a second connection.
#include "platform/FileChooser.h"
#include "platform/FileNames.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's file chooser as the test sets it: what it was asked, and its answer, sent on the
// request's own object as the portal does.
class StandInPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    explicit StandInPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    uint response = 0;
    QStringList uris;
    QString title;
    QVariantMap options;
    // Kept as a signature because a nested D-Bus structure reaches the slot as an undecoded
    // QDBusArgument inside the variant.
    QString filtersSignature;

public slots:
    // Qt fills in the trailing QDBusMessage itself, so it is not part of the D-Bus signature; it
    // is taken for the caller's unique bus name.
    QDBusObjectPath OpenFile(const QString &, const QString &asked, const QVariantMap &given, const QDBusMessage &call)
    {
        title = asked;
        options = given;
        filtersSignature = given.value(QStringLiteral("filters")).value<QDBusArgument>().currentSignature();
        // The path is derived from the caller and its token: a caller ":1.42" with token "t" gives
        // "/org/freedesktop/portal/desktop/request/1_42/t". The leading colon is cut and dots
        // become underscores, since neither may stand in an object path.
        const QString path = portalPath + QStringLiteral("/request/") + call.service().mid(1).replace(u'.', u'_')
            + u'/' + given.value(QStringLiteral("handle_token")).toString();
        // Queued so that the slot returns first and its reply, carrying the handle, goes out
        // before the Response signal. A direct call would send the answer ahead of the reply.
        QMetaObject::invokeMethod(
            this,
            [this, path] {
                QDBusMessage answer =
                    QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                               QStringLiteral("Response"));
                answer << response << QVariantMap{{QStringLiteral("uris"), uris}};
                m_bus.send(answer);
            },
            Qt::QueuedConnection);
        return QDBusObjectPath(path);
    }

private:
    // The same connection that owns portalName, so the signal comes from the service the request
    // was sent to.
    QDBusConnection m_bus;
};

} // namespace

// Both tests open the same request and differ in whether anything on the bus owns the portal's
// name.
class FileChooserTest : public QObject
{
    Q_OBJECT

    const platform::FileChooser::Request request{QStringLiteral("Photos"), true,
                                                 {QStringLiteral("Images (*.jpg *.png)")},
                                                 QUrl::fromLocalFile(QStringLiteral("/home/ann/Pictures"))};

private slots:
    void initTestCase() { QVERIFY2(QDBusConnection::sessionBus().isConnected(), "a session bus of the test's own"); }

    void theDesktopsAnswerIsReported_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<QList<QUrl>>("picked"); // empty: dismissed
        QTest::newRow("two photos") << 0u << QStringList{"file:///home/ann/Pictures/a.jpg", "file:///home/ann/b%20c.png"}
                                    << QList<QUrl>{QUrl::fromLocalFile("/home/ann/Pictures/a.jpg"),
                                                   QUrl::fromLocalFile("/home/ann/b c.png")};
        QTest::newRow("only files count") << 0u << QStringList{"https://example.com/a.jpg", "file:///a.png"}
                                          << QList<QUrl>{QUrl::fromLocalFile("/a.png")};
        // %E9 alone is not valid UTF-8, so the expected URL is built from the raw byte through
        // fromBytes rather than from decoded text.
        QTest::newRow("a name that is not UTF-8")
            << 0u << QStringList{"file:///home/ann/caf%E9.png"}
            << QList<QUrl>{QUrl::fromLocalFile(platform::fileNames::fromBytes("/home/ann/caf\xe9.png"))};
        QTest::newRow("nothing but a web address") << 0u << QStringList{"https://example.com/a.jpg"} << QList<QUrl>{};
        QTest::newRow("cancelled") << 1u << QStringList{} << QList<QUrl>{};
        // The list holds a usable file, yet a dismissal is expected: a response other than 0
        // outweighs the uris.
        QTest::newRow("failed") << 2u << QStringList{"file:///a.png"} << QList<QUrl>{};
    }

    void theDesktopsAnswerIsReported()
    {
        QFETCH(uint, response);
        QFETCH(QStringList, uris);
        QFETCH(QList<QUrl>, picked);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        // Also runs when a failed check returns early. Without it the next row's connectToBus
        // would get the old connection back under the same name.
        const auto gone = qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("portal")); });
        StandInPortal portal(bus);
        portal.response = response;
        portal.uris = uris;
        // The object goes up before the name is claimed, so whoever sees the service finds its
        // object there.
        QVERIFY(bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(portalName));
        platform::PortalFileChooser chooser;
        QSignalSpy pickedSpy(&chooser, &platform::FileChooser::picked);
        QSignalSpy dismissed(&chooser, &platform::FileChooser::dismissed);
        QObject tag;

        chooser.open(request, &tag);

        // Waits for either signal, so a wrong outcome fails in the checks below instead of running
        // into the timeout.
        QTRY_COMPARE(pickedSpy.size() + dismissed.size(), 1);
        if (picked.isEmpty()) {
            // Either outcome carries the tag given to open as its first argument, which ties the
            // answer to its request.
            QCOMPARE(dismissed.first().first().value<QObject *>(), &tag);
        } else {
            QCOMPARE(pickedSpy.first().first().value<QObject *>(), &tag);
            QCOMPARE(pickedSpy.first().at(1).value<QList<QUrl>>(), picked);
        }
        QCOMPARE(portal.title, "Photos");
        QCOMPARE(portal.options.value("multiple").toBool(), true);
        // The path has 18 characters; a length of 19 takes in the closing null byte, which the
        // option must carry.
        QCOMPARE(portal.options.value("current_folder").toByteArray(), QByteArray("/home/ann/Pictures", 19));
        // An array of filters, each a name with an array of (number, pattern) pairs.
        QCOMPARE(portal.filtersSignature, "a(sa(us))");
        bus.unregisterService(portalName);
    }

    void withoutAPortalItIsAbsent()
    {
        platform::PortalFileChooser chooser;
        QSignalSpy absent(&chooser, &platform::FileChooser::absent);
        QObject tag;

        chooser.open(request, &tag);

        QTRY_COMPARE(absent.size(), 1);
        QCOMPARE(absent.first().first().value<QObject *>(), &tag);
    }
};

QTEST_GUILESS_MAIN(FileChooserTest)
#include "tst_file_chooser.moc"
