// The program's sources, read as text: what the screen skeleton does once stays done once. A
// model waits with its base's pause instead of catching a cancel by hand, and reads one of the
// platform's two clocks instead of declaring a clock type of its own; a screen is headed by the
// kit's PageHead instead of placing the connection strip itself, and types into the kit's fields.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sources = QStringLiteral(KX_SOURCE_ROOT);
const QStringList cpp = {QStringLiteral("*.cpp"), QStringLiteral("*.h")};
const QStringList qml = {QStringLiteral("*.qml")};

// Every file under src whose name matches one of `kinds`, as its path from there.
QStringList sourceFiles(const QStringList &kinds)
{
    QStringList files;
    QDirIterator it(sources, kinds, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(sources).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The files of `kinds` outside `allowed` (folders or files, from src) whose text matches
// `pattern`, each with its first matching line.
QStringList offenders(const QRegularExpression &pattern, const QStringList &kinds, const QStringList &allowed)
{
    QStringList found;
    for (const QString &file : sourceFiles(kinds)) {
        const bool exempt = std::any_of(allowed.begin(), allowed.end(), [&file](const QString &place) {
            return file == place || file.startsWith(place + QLatin1Char('/'));
        });
        if (exempt)
            continue;
        QFile source(sources + QLatin1Char('/') + file);
        if (!source.open(QIODevice::ReadOnly))
            return {file + QStringLiteral(": unreadable")};
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (pattern.match(lines.at(i)).hasMatch()) {
                found << QStringLiteral("%1:%2: %3").arg(file).arg(i + 1).arg(lines.at(i).trimmed());
                break;
            }
        }
    }
    return found;
}

} // namespace

class SkeletonTest : public QObject
{
    Q_OBJECT

private slots:
    void theSourcesAreFound()
    {
        QVERIFY2(sourceFiles(cpp).contains("client/ScreenModel.h"), qPrintable(sources));
        QVERIFY2(sourceFiles(qml).contains("kit/PageHead.qml"), qPrintable(sources));
    }

    void nothingIsWrittenTwice_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("allowed");
        // The share program's send runs on a link of its own, and ends quietly when it is cancelled.
        QTest::newRow("cancel caught by hand")
            << QStringLiteral(R"(catch\s*\(\s*(const\s+)?(Cancelled|CancelToken)\b)") << cpp
            << QStringList{"link", "cancel", "client", "share/ShareModel.cpp"};
        QTest::newRow("clock type of a class's own")
            << QStringLiteral(R"(using\s+\w*Clock\s*=)") << cpp << QStringList{"platform", "link"};
        QTest::newRow("hand-made steady clock")
            << QStringLiteral(R"(std::chrono::steady_clock::now\(\))") << cpp << QStringList{"platform", "link"};
        // A screen's content starts with the kit's PageHead, which places the strip.
        QTest::newRow("connection strip placed by hand")
            << QStringLiteral(R"(\bConnectionStrip\s*\{)") << qml << QStringList{"kit"};
        // A field is the kit's: one line (LineField) or growing (Field), each styled once.
        QTest::newRow("text field outside the kit")
            << QStringLiteral(R"(\b(TextField|TextArea|TextInput)\s*\{)") << qml << QStringList{"kit"};
        // A switch or a slider is the kit's (Toggle, Fader), whose knob shows in every look.
        QTest::newRow("switch or slider outside the kit")
            << QStringLiteral(R"(\b(Switch|Slider|SwitchDelegate|RangeSlider)\s*\{)") << qml << QStringList{"kit"};
        // A QQuickPaintedItem's picture is held twice by the software renderer; the kit's is not.
        QTest::newRow("painted item outside the kit")
            << QStringLiteral(R"(\bQQuickPaintedItem\b)") << cpp << QStringList{"kit/PaintedItem.h"};
    }

    void nothingIsWrittenTwice()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, allowed);
        const QRegularExpression expression(pattern);
        QVERIFY(expression.isValid());
        const QStringList found = offenders(expression, kinds, allowed);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(SkeletonTest)
#include "tst_skeleton.moc"
