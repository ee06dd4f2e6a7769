// The Music tab and the Sound page in real QML, offscreen, against the test computer, each in a
// navigation stack as the tab bar and the hub open them; screenshots in the build folder.

#include "support/RecordingHaptics.h"
#include "support/ViewFixture.h"

#include "areas/PagesArea.h"
#include "kit/Turns.h"
#include "pages/MusicScreenModel.h"
#include "pages/SoundScreenModel.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "KestrelModules.h"

using testsupport::findItem;
using testsupport::shownItem;
using testsupport::shownTexts;

class MusicSoundViewsTest : public QObject, testsupport::ViewFixture
{
    Q_OBJECT

    peer::PagesArea &pages() { return computer->area<peer::PagesArea>(); }

    // The stack a tab shows, starting on `root`; with `page`, that page opened on it as the hub
    // opens its pages.
    void open(const QString &root, int height, const QString &page = {})
    {
        ViewFixture::open(root, height);
        if (page.isEmpty())
            return;
        QVERIFY(QMetaObject::invokeMethod(stack.get(), "open", Q_ARG(QVariant, page), Q_ARG(QVariant, QVariant())));
        QTRY_VERIFY(!findItem(stack.get(), "stackViews")->property("busy").toBool()); // pushed all the way
    }

    template<class Model>
    Model *model(const char *screen) const
    {
        QQuickItem *item = findItem(window->contentItem(), QString::fromLatin1(screen));
        return item ? item->property("model").value<Model *>() : nullptr;
    }

private slots:
    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
    }

    void cleanup() { stopViews(); }

    void looks_data() { testsupport::addLookRows(); }

    // The player with its artwork from the computer, the times, and the recent plays.
    void thePlayer_data() { looks_data(); }
    void thePlayer()
    {
        QFETCH(QString, look);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        pages().music.clock = [] { return 0.0; }; // the same position every run
        pages().music.setPosition(123.25);
        open(QStringLiteral("music"), 1250);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "playerCard"), 5000);
        QCOMPARE(shownTexts(root, "musicTitle"), QStringList{"Music"});
        QCOMPARE(shownTexts(root, "trackName"), QStringList{"Says"});
        QCOMPARE(shownTexts(root, "trackArtist"), QStringList{"Nils Frahm"});
        QCOMPARE(shownTexts(root, "elapsedText"), QStringList{"2:03"});
        QCOMPARE(shownTexts(root, "totalText"), QStringList{"8:08"});
        QCOMPARE(shownTexts(root, "recentName"), (QStringList{"Says", "Avril 14th"}));
        QVERIFY(!shownItem(window.get(), "musicHintCard"));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, "playerArtwork")->property("loaded").toBool(), 5000);
        QCOMPARE(findItem(root, "playPauseSymbol")->property("name").toString(), QStringLiteral("pause.fill"));
        QVERIFY(testsupport::pastRight(root, window->width()).isEmpty());
        QTest::qWait(300);
        screenshot("music-" + look + ".png");
    }

    void playPauseFlipsOnTap()
    {
        RecordingHaptics haptics;
        pages().music.clock = [] { return 0.0; };
        computer->fault(QStringLiteral("music.do"), peer::Fault::hold());
        open(QStringLiteral("music"), 1250);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "playerCard"), 5000);
        testsupport::click(shownItem(window.get(), "playPauseButton"));
        QCOMPARE(findItem(window->contentItem(), "playPauseSymbol")->property("name").toString(),
                 QStringLiteral("play.fill"));
        QTRY_COMPARE(callsOf("music.do"), 1);
        computer->release();
    }

    void theStateCard()
    {
        pages().music.music.insert("status", "notRunning");
        pages().music.music.remove("track");
        open(QStringLiteral("music"), 844);
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "musicHintCard"), 5000);
        QCOMPARE(shownTexts(root, "hintTitle"), QStringList{"Spotify isn't open"});
        QCOMPARE(shownTexts(root, "wideButtonText"), QStringList{"Open Spotify on the Mac"});
        QVERIFY(shownItem(window.get(), "recentCard")); // under the state card too
        screenshot("music-not-running.png");
    }

    void theSoundPage_data() { looks_data(); }
    void theSoundPage()
    {
        QFETCH(QString, look);
        const auto back = qScopeGuard([] { AppLook::shared().setBackground(QStringLiteral("system")); });
        AppLook::shared().setBackground(look);
        open(QStringLiteral("more"), 844, QStringLiteral("sound"));
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "volumeCard"), 5000);
        QTRY_COMPARE(shownTexts(root, "stackTitle"), QStringList{"Sound"});
        QCOMPARE(shownTexts(root, "volumeFigure"), QStringList{"55"});
        QCOMPARE(shownTexts(root, "outputName"), (QStringList{"MacBook Pro Speakers", "AirPods Pro"}));
        QCOMPARE(shownTexts(root, "playingName"), (QStringList{"Music", "Safari"}));
        // The checkmark on the current output only.
        QVERIFY(findItem(shownItem(window.get(), "output_91"), "outputCheck")->isVisible());
        QVERIFY(!findItem(shownItem(window.get(), "output_73"), "outputCheck")->isVisible());
        QVERIFY(testsupport::pastRight(root, window->width()).isEmpty());
        QTest::qWait(400); // the ring's arc grows into place
        screenshot("sound-" + look + ".png");
    }

    // The playing bars light up part after part, round and round, while the card shows, waking
    // only when the lit part moves on; on a tab not chosen they stop, and they start again from
    // the first part when the page shows again.
    void theBarsLightUpInTurnWhileShown()
    {
        open(QStringLiteral("more"), 844, QStringLiteral("sound"));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "playingCard"), 5000);
        QQuickItem *bars = shownItem(window.get(), "playingBars");
        QVERIFY(bars);
        const auto *turns = bars->findChild<Turns *>();
        QVERIFY(turns);
        QVERIFY(turns->running());
        const int parts = bars->property("parts").toInt();
        QVERIFY(parts > 1);
        // One turn a part per round, in order.
        QList<int> round;
        for (qint64 ms = 0; ms < turns->period(); ms += turns->turnLength())
            round.append(turns->turnAt(ms));
        QList<int> inOrder(parts);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        QCOMPARE(round, inOrder);
        QCOMPARE(turns->turnAt(turns->turnLength() * parts), 0);
        // On the page the lit part moves on, and only the lit band has the lit colour.
        QSignalSpy moved(bars, SIGNAL(litChanged()));
        QVERIFY(moved.wait(2 * turns->turnLength() + 500));
        const QRgb lit = bars->property("color").value<QColor>().rgba();
        const QList<QQuickItem *> bands = bars->childItems();
        const auto litBands = std::count_if(bands.begin(), bands.end(), [&](QQuickItem *band) {
            const QList<QQuickItem *> glyph = band->childItems();
            return band->clip() && !glyph.isEmpty() && glyph.first()->property("color").value<QColor>().rgba() == lit;
        });
        QCOMPARE(litBands, 1);
        // Hidden (a tab not chosen hides its stack), no wake-up is due; shown again, the round
        // begins at the first part.
        stack->setVisible(false);
        QVERIFY(!turns->running());
        stack->setVisible(true);
        QVERIFY(turns->running());
        QCOMPARE(bars->property("lit").toInt(), 0);
    }

    // Outputs and playing applications by the tens of thousands: only the rows near the screen
    // are made, and scrolling shows the last of each.
    void longListsAreDrawnLazily()
    {
        constexpr int rows = 20000;
        QJsonArray outputs;
        QJsonArray playing;
        for (int i = 0; i < rows; ++i) {
            outputs.append(QJsonObject{{"id", i},
                                       {"name", QStringLiteral("Output %1").arg(i)},
                                       {"kind", "Speaker"},
                                       {"symbol", "hifispeaker.fill"},
                                       {"current", i == 0}});
            playing.append(QStringLiteral("App %1").arg(i));
        }
        pages().sound.sound.insert("outputs", outputs);
        pages().sound.sound.insert("playing", playing);
        open(QStringLiteral("more"), 844, QStringLiteral("sound"));
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::itemsNamedFrom(root, "output_").isEmpty(), 20000);
        QTest::qWait(100);
        // At most a screenful of each list, wherever the page stands.
        const auto made = [&] {
            return std::max(testsupport::itemsNamedFrom(root, "output_").size(),
                            testsupport::itemsNamed(root, "playingName").size());
        };
        QVERIFY2(made() < 60, qPrintable(QString::number(made())));
        const auto shows = [&](const char *name, const QString &text) {
            return std::ranges::any_of(testsupport::itemsNamed(root, QString::fromLatin1(name)), [&](QQuickItem *item) {
                return item->property("text").toString() == text && testsupport::onScreen(item);
            });
        };

        // The end of the outputs' card, in the middle of the page: brought up to the screen's
        // bottom again while the card's height settles.
        QQuickItem *flick = findItem(root, QStringLiteral("soundFlick"));
        QQuickItem *outputsCard = findItem(root, QStringLiteral("outputsCard"));
        const QString lastOutput = QStringLiteral("Output %1").arg(rows - 1);
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const qreal bottom =
                                         outputsCard
                                             ->mapToItem(flick->property("contentItem").value<QQuickItem *>(),
                                                         QPointF(0, outputsCard->height()))
                                             .y();
                                     flick->setProperty("contentY", bottom - flick->height());
                                     return shows("outputName", lastOutput);
                                 }()),
                                 5000);
        QVERIFY2(made() < 60, qPrintable(QString::number(made())));

        QVERIFY(testsupport::scrollToEnd(flick));
        QTRY_VERIFY(shows("playingName", QStringLiteral("App %1").arg(rows - 1)));
        QVERIFY2(made() < 60, qPrintable(QString::number(made())));
        screenshot("sound-long-lists-end.png");
    }

    void mutedAndWithoutVolume()
    {
        pages().sound.sound.insert("muted", true);
        pages().sound.sound.insert("hasVolume", false);
        pages().sound.sound.insert("playing", QJsonArray());
        pages().sound.sound.insert("outputs", QJsonArray());
        open(QStringLiteral("more"), 844, QStringLiteral("sound"));
        QQuickItem *root = window->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window.get(), "volumeCard"), 5000);
        QCOMPARE(shownTexts(root, "volumeFigure"), QStringList{"Muted"});
        QVERIFY(!shownItem(window.get(), "volumeCaption"));
        QVERIFY(!shownItem(window.get(), "soundSlider")->isEnabled());
        QVERIFY(shownItem(window.get(), "muteButton")->isEnabled());
        QVERIFY(shownItem(window.get(), "outputsCard"));
        QVERIFY(!shownItem(window.get(), "playingCard"));
        screenshot("sound-muted.png");
    }
};

QTEST_MAIN(MusicSoundViewsTest)
#include "tst_music_sound_views.moc"
