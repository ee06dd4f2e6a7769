// Every screen's QML outside the kit, read as source: a text takes its size from TextSize and a
// colour comes from the palette (KitPalette, LookStore), never a number or a colour literal of
// its own, so a screen follows the look and the text styles as the kit does.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sources = QStringLiteral(KX_SOURCE_DIR);

// Files still waiting to follow the rule, relative to `sources`.
const QStringList pending = {
    // Being split into one file per tab; they follow the rule as they are split.
    QStringLiteral("wingman/WingmanScreen.qml"),
    QStringLiteral("translate/PhoneTranslateView.qml"),
};

// A font size given as a number, or a colour written out ("#rrggbb", Qt.rgba() and the like).
const QRegularExpression literalSize(QStringLiteral("\\b(pixelSize|pointSize)\\s*:\\s*[-+(]*\\s*[0-9]"));
const QRegularExpression literalColour(
    QStringLiteral("[\"']#[0-9A-Fa-f]{3,8}[\"']|\\bQt\\.(rgba|hsla|hsva)\\s*\\("));

// The line without its trailing comment (a "//" outside a string).
QString code(const QString &line)
{
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'/' && line.mid(i, 2) == u"//") {
            return line.left(i);
        }
    }
    return line;
}

// What is wrong with `line`, or "" when nothing is.
QString faultOf(const QString &line)
{
    const QString text = code(line);
    if (literalSize.match(text).hasMatch())
        return QStringLiteral("a font size that is not a TextSize");
    if (literalColour.match(text).hasMatch())
        return QStringLiteral("a colour that is not the palette's");
    return {};
}

// Every screen's QML file outside the kit, relative to `sources`.
QStringList screenFiles()
{
    QStringList found;
    QDirIterator files(sources, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = QDir(sources).relativeFilePath(files.next());
        if (!path.startsWith(u"kit/"))
            found << path;
    }
    found.sort();
    return found;
}

} // namespace

class ScreenLooksTest : public QObject
{
    Q_OBJECT

private slots:
    // The rule itself, on lines as screens write them.
    void rule_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("faulty");
        QTest::newRow("a style") << "font.pixelSize: TextSize.body" << false;
        QTest::newRow("a style scaled") << "minimumPixelSize: Math.round(TextSize.caption * 0.8)" << false;
        QTest::newRow("a number") << "    font.pixelSize: 16" << true;
        QTest::newRow("a number in points") << "font.pointSize: 12.5" << true;
        QTest::newRow("a number on one line") << "PlainText { font.pixelSize: 22; text: \"x\" }" << true;
        QTest::newRow("a symbol's size") << "size: 20" << false;
        QTest::newRow("the palette") << "color: KitPalette.withAlpha(KitPalette.ember, 0.18)" << false;
        QTest::newRow("a pair of the palette") << "color: KitPalette.pair(0x3BB7CB, 0x1E9AAE, KitPalette.dark)" << false;
        QTest::newRow("a hex colour") << "color: \"#333333\"" << true;
        QTest::newRow("a short hex colour") << "border.color: '#fff'" << true;
        QTest::newRow("a hex colour chosen") << "background: KitPalette.dark ? \"#2B3036\" : \"#DDE3E8\"" << true;
        QTest::newRow("rgba") << "color: Qt.rgba(0, 0, 0, 0.2)" << true;
        QTest::newRow("in a comment") << "x: 2 // the 16 of font.pixelSize: 16 and \"#fff\"" << false;
        QTest::newRow("a hash in words") << "text: \"Track #12\"" << false;
    }

    void rule()
    {
        QFETCH(QString, line);
        QFETCH(bool, faulty);
        QCOMPARE(!faultOf(line).isEmpty(), faulty);
    }

    void screens_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = screenFiles();
        QVERIFY2(files.size() > 50, qPrintable(QStringLiteral("only %1 files under %2").arg(files.size()).arg(sources)));
        for (const QString &file : pending)
            QVERIFY2(files.contains(file), qPrintable(file + QStringLiteral(" is pending but gone")));
        for (const QString &file : files) {
            if (!pending.contains(file))
                QTest::newRow(qPrintable(file)) << file;
        }
    }

    void screens()
    {
        QFETCH(QString, file);
        QFile source(sources + u'/' + file);
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList faults;
        int number = 0;
        while (!source.atEnd()) {
            const QString line = QString::fromUtf8(source.readLine()).chopped(1);
            ++number;
            const QString fault = faultOf(line);
            if (!fault.isEmpty())
                faults << QStringLiteral("%1:%2: %3: %4").arg(file).arg(number).arg(fault, line.trimmed());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(ScreenLooksTest)
#include "tst_screen_looks.moc"
