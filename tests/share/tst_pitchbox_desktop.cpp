// The desktop entries the programs install: valid by the desktop's own checker, the share program
// offered for files and web links and never made a default.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

class PitchboxDesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void theEntriesAreValid_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("pitchbox") << QStringLiteral(KX_PITCHBOX_ENTRY);
        QTest::newRow("kestrelphone") << QStringLiteral(KX_KESTREL_ENTRY);
    }

    void theEntriesAreValid()
    {
        QFETCH(QString, entry);
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        // waitForFinished() is false both on a timeout and when the checker could not be started,
        // so a machine without it fails here rather than passes.
        QVERIFY2(validate.waitForFinished(10000), "desktop-file-validate did not run");
        // Warnings can come with exit code 0, so both streams must be empty too; what was said is
        // the failure message.
        const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
        QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());
    }

    void theShareProgramTakesFilesAndWebLinks()
    {
        QFile entry(QStringLiteral(KX_PITCHBOX_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QMap<QString, QString> keys;
        // Splits at the first '=' so a value may hold more of them; group headers and blank lines
        // have none and are passed over. Groups share one map, where a later key of the same name
        // wins.
        for (const QByteArray &line : entry.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }

        QCOMPARE(keys.value("Exec"), "pitchbox %U");
        // The list may end in ';', which would leave an empty last type.
        const QStringList types = keys.value("MimeType").split(u';', Qt::SkipEmptyParts);
        for (const char *type : {"x-scheme-handler/http", "x-scheme-handler/https", "application/octet-stream",
                                 "text/plain", "image/jpeg", "video/mp4"})
            QVERIFY2(types.contains(QLatin1String(type)), type);
        // Offered in "Open with", never in the menus.
        QCOMPARE(keys.value("NoDisplay"), "true");
    }
};

QTEST_GUILESS_MAIN(PitchboxDesktopTest)
#include "tst_pitchbox_desktop.moc"
