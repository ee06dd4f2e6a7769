// `cmake --install` into a scratch prefix: the engine libraries go to the private library folder,
// and the installed program loads them from there, never from the build.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// By name, as the folder lists them and the program checks them.
const QStringList engines{
    QStringLiteral("libkx_audio_engine.so"),     QStringLiteral("libkx_camera_engine.so"),
    QStringLiteral("libkx_crypto_engine.so"),    QStringLiteral("libkx_curl_engine.so"),
    QStringLiteral("libkx_espeak_engine.so"),    QStringLiteral("libkx_keychain_engine.so"),
    QStringLiteral("libkx_language_engine.so"),  QStringLiteral("libkx_position_engine.so"),
    QStringLiteral("libkx_qr_engine.so"),        QStringLiteral("libkx_samplerate_engine.so"),
    QStringLiteral("libkx_sensor_engine.so"),    QStringLiteral("libkx_sphinx_engine.so"),
    QStringLiteral("libkx_tesseract_engine.so"),
};

// Runs `program` with `arguments`; its exit code and standard output.
std::pair<int, QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// What `kestrelphone --engines` says when every engine is `state`.
QString everyEngine(const QString &state)
{
    QString lines;
    for (const QString &engine : engines)
        lines += engine + QStringLiteral(": ") + state + u'\n';
    return lines;
}

// Renames `from` to `to` for as long as it lives.
class MovedAway
{
public:
    MovedAway(QString from, QString to) : m_from(std::move(from)), m_to(std::move(to))
    {
        m_moved = QDir().rename(m_from, m_to);
    }
    ~MovedAway()
    {
        if (m_moved)
            QDir().rename(m_to, m_from);
    }
    bool moved() const { return m_moved; }

private:
    QString m_from;
    QString m_to;
    bool m_moved = false;
};

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT

    QTemporaryDir prefix;

    QString installed(const QString &path) const { return prefix.filePath(path); }
    QString program() const { return installed(QStringLiteral(KX_BINDIR "/kestrelphone")); }
    QString engineFolder() const { return installed(QStringLiteral(KX_ENGINE_INSTALL_FOLDER)); }

private slots:
    void initTestCase()
    {
        QVERIFY(prefix.isValid());
        const auto [code, output] = run(QStringLiteral(KX_CMAKE),
                                        {QStringLiteral("--install"), QStringLiteral(KX_BUILD),
                                         QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(code == 0, qPrintable(output));
    }

    void theEnginesGoToThePrivateLibraryFolder()
    {
        QVERIFY(QFileInfo(program()).isExecutable());
        QVERIFY(QFileInfo(installed(QStringLiteral(KX_BINDIR "/pitchbox"))).isExecutable());
        QCOMPARE(QDir(engineFolder()).entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name), engines);
        // Nothing but the programs in the folder of programs.
        QCOMPARE(QDir(installed(QStringLiteral(KX_BINDIR))).entryList(QDir::Files, QDir::Name),
                 (QStringList{"kestrelphone", "pitchbox"}));
    }

    void theInstalledProgramLoadsItsOwnEngines()
    {
        const MovedAway away(QStringLiteral(KX_BUILD_ENGINES), QStringLiteral(KX_BUILD_ENGINES ".away"));
        QVERIFY(away.moved());

        QCOMPARE(run(program(), {QStringLiteral("--engines")}), std::pair(0, everyEngine(QStringLiteral("loaded"))));
    }

    // What the engines link loads with them, at a feature's first use, never with the program.
    void theProgramStartsWithoutTheEnginesOutsideLibraries()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(program(), {});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray mapped = process.readAllStandardOutput();
        QVERIFY2(mapped.contains("libQt6Core.so"), mapped.constData());
        for (const char *outside :
             {"libcld2.so", "libZXing.so", "libQt6Sensors.so", "libQt6Positioning.so", "libespeak-ng.so",
              "libpocketsphinx.so", "libtesseract.so", "libQt6Multimedia.so", "libpulse.so", "libcurl.so",
              "libnghttp2.so", "libssl.so", "libqt6keychain.so", "libsamplerate.so"})
            QVERIFY2(!mapped.contains(outside), outside);
    }

    void withoutItsOwnItLoadsNoneFromTheBuild()
    {
        QVERIFY(QFileInfo::exists(QStringLiteral(KX_BUILD_ENGINES "/libkx_espeak_engine.so")));
        const MovedAway away(engineFolder(), engineFolder() + QStringLiteral(".away"));
        QVERIFY(away.moved());

        QCOMPARE(run(program(), {QStringLiteral("--engines")}), std::pair(1, everyEngine(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
