// The kit's picture item painted straight into an image: a picture fitted inside the item or
// covering it, its rounded corners, the wash without a picture and the outline inside the corners;
// then in a window, where its node shows what it paints and paints again as it changes.
#include "kit/FittedPicture.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtTest>

namespace {

const QColor picture(Qt::red);
const QColor washFrom(Qt::blue);
const QColor washTo(Qt::green);
const QColor outline(Qt::white);

// What `item` paints at its size, on a transparent canvas.
QImage painted(FittedPicture &item)
{
    QImage canvas(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
    painter.end();
    return canvas;
}

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

bool near(QColor seen, QColor wanted)
{
    return qAbs(seen.red() - wanted.red()) < 40 && qAbs(seen.green() - wanted.green()) < 40
        && qAbs(seen.blue() - wanted.blue()) < 40 && qAbs(seen.alpha() - wanted.alpha()) < 40;
}

} // namespace

class FittedPictureTest : public QObject
{
    Q_OBJECT

private slots:
    // A 200×100 picture in a 100×100 item with corners of 10; the points and what shows there.
    void fitsOrCovers_data()
    {
        QTest::addColumn<bool>("covers");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("seen");

        QTest::newRow("fitted: its middle") << false << QPoint(50, 50) << picture;
        QTest::newRow("fitted: above it, empty") << false << QPoint(50, 20) << QColor(Qt::transparent);
        QTest::newRow("fitted: below it, empty") << false << QPoint(50, 80) << QColor(Qt::transparent);
        QTest::newRow("fitted: its own corner, rounded") << false << QPoint(0, 25) << QColor(Qt::transparent);
        QTest::newRow("fitted: beside its corner") << false << QPoint(15, 27) << picture;
        QTest::newRow("covering: the top") << true << QPoint(50, 2) << picture;
        QTest::newRow("covering: the side") << true << QPoint(1, 50) << picture;
        QTest::newRow("covering: the item's corner, rounded") << true << QPoint(0, 0) << QColor(Qt::transparent);
    }

    void fitsOrCovers()
    {
        QFETCH(bool, covers);
        QFETCH(QPoint, at);
        QFETCH(QColor, seen);
        FittedPicture item;
        item.setSize({100, 100});
        item.setProperty("radius", 10);
        item.setProperty("covers", covers);
        item.setImage(filled({200, 100}, picture));
        QVERIFY(item.hasImage());
        const QColor shown = painted(item).pixelColor(at);
        QVERIFY2(near(shown, seen), qPrintable(shown.name(QColor::HexArgb)));
    }

    // Without a picture the wash runs from the top-leading to the bottom-trailing corner; with
    // one, the picture shows instead. The outline lies inside the corners either way.
    void washAndOutline_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("wash") << false;
        QTest::newRow("picture") << true;
    }

    void washAndOutline()
    {
        QFETCH(bool, withPicture);
        FittedPicture item;
        item.setSize({100, 100});
        item.setProperty("radius", 18);
        item.setProperty("covers", true);
        item.setProperty("from", washFrom);
        item.setProperty("to", washTo);
        item.setProperty("outline", 3);
        item.setProperty("outlineColor", outline);
        if (withPicture)
            item.setImage(filled({50, 80}, picture));
        const QImage shown = painted(item);
        QVERIFY(near(shown.pixelColor(50, 1), outline));
        QVERIFY(near(shown.pixelColor(98, 50), outline));
        QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
        if (withPicture) {
            QVERIFY(near(shown.pixelColor(20, 20), picture));
            QVERIFY(near(shown.pixelColor(80, 80), picture));
        } else {
            QVERIFY(near(shown.pixelColor(12, 12), washFrom));
            QVERIFY(near(shown.pixelColor(88, 88), washTo));
        }
    }

    // Without a wash or a picture nothing is painted.
    void emptyPaintsNothing()
    {
        FittedPicture item;
        item.setSize({60, 60});
        QVERIFY(!item.hasImage());
        const QImage shown = painted(item);
        for (int y = 0; y < shown.height(); y += 5)
            for (int x = 0; x < shown.width(); x += 5)
                QCOMPARE(shown.pixelColor(x, y).alpha(), 0);
    }

    // The height the picture takes at the item's width, at most `maxHeight`.
    void fittedHeight_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<qreal>("height");
        QTest::newRow("wide: the width rules") << QSize(400, 100) << 50.0;
        QTest::newRow("tall: the most it may take") << QSize(100, 400) << 120.0;
        QTest::newRow("none") << QSize() << 0.0;
    }

    void fittedHeight()
    {
        QFETCH(QSize, pictureSize);
        QFETCH(qreal, height);
        FittedPicture item;
        item.setWidth(200);
        item.setProperty("maxHeight", 120);
        QSignalSpy changed(&item, &FittedPicture::fittedHeightChanged);
        if (pictureSize.isValid())
            item.setImage(filled(pictureSize, picture));
        QCOMPARE(item.fittedHeight(), height);
        QCOMPARE(changed.isEmpty(), !pictureSize.isValid());
    }

    // The picture at `ratio` device pixels a point holds that many pixels a point, painted in
    // points: the middle of the item is the middle of the picture.
    void pictureAtRatio()
    {
        FittedPicture item;
        item.setSize({40, 30});
        item.setProperty("radius", 0);
        item.setImage(filled({40, 30}, picture));
        const QImage atTwo = item.picture(2);
        QCOMPARE(atTwo.size(), QSize(80, 60));
        QVERIFY(near(atTwo.pixelColor(79, 59), picture));
        QVERIFY(item.picture(1).size() == QSize(40, 30));
        item.setSize({0, 30});
        QVERIFY(item.picture(2).isNull());
    }

    // On screen, what the window shows is what the item paints, after a new picture and a new
    // size as at first; with no area it shows nothing.
    void showsWhatItPaints()
    {
        QQuickWindow window;
        window.resize(120, 120);
        window.setColor(Qt::black);
        FittedPicture item(window.contentItem());
        item.setSize({100, 100});
        item.setProperty("radius", 0);
        item.setImage(filled({100, 100}, picture));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto shownAt = [&window](QPoint at) { return window.grabWindow().pixelColor(at); };
        QVERIFY(near(shownAt({50, 50}), picture));
        QVERIFY(near(shownAt({110, 110}), Qt::black));

        item.setImage(filled({100, 100}, washTo));
        QTRY_VERIFY(near(shownAt({50, 50}), washTo));
        item.setSize({115, 115});
        QTRY_VERIFY(near(shownAt({110, 110}), washTo));
        item.setSize({0, 0});
        QTRY_VERIFY(near(shownAt({50, 50}), Qt::black));
    }
};

QTEST_MAIN(FittedPictureTest)
#include "tst_fitted_picture.moc"
