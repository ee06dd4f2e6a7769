/*
 * Pins down the exact wording and rounding of the control screens' texts, and the packets and
 * addresses used to wake a computer. Most checks come in pairs: a slot ending in _data fills a
 * table, and Qt Test runs the slot of the same name once for each row, fetching the columns by
 * name. The code under test is called directly with plain values, so the one shared state is the
 * default locale. That is set before the first test, and the one test that changes it puts it
 * back.
 */
#include "control/MacScreenTexts.h"
#include "control/WakeMac.h"
#include "control/WorkComputerModel.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <limits>

using MacScreen::PowerAction;

namespace {

// Compares false with every number, itself included, so a range check catches it or lets it by
// depending on which way round it is written.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Gives a record that is there, with one address unless the caller passes its own list. The flag
// has three states: on, off, and not said (nullopt). A row for "nothing known" uses an empty
// optional instead of this helper.
std::optional<PowerInfoDTO> info(std::optional<bool> wakeOnNetwork, QList<QString> macs = {"aa:bb:cc:dd:ee:ff"})
{
    PowerInfoDTO record;
    record.macs = std::move(macs);
    record.wakeOnNetwork = wakeOnNetwork;
    return record;
}

// Builds the expected wake packet: six 0xFF bytes, then the address sixteen times over, so six
// address bytes give 6 + 16 * 6 = 102 bytes. The argument has to be exactly six bytes long for
// that to hold.
QByteArray magic(const QByteArray &six)
{
    QByteArray bytes(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        bytes += six;
    return bytes;
}

} // namespace

class ControlTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. Dates are written in the default locale, so without this
    // the expected "Dec 17, 2026" would depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void uptime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Units are cut down, not rounded: 3599.9 s is still short of an hour, 86399 / 3600 =
        // 23.99 gives 23 h, and 216000 / 86400 = 2.5 gives 2 days.
        QTest::newRow("just under an hour") << 3599.9 << "Just started";
        QTest::newRow("an hour") << 3600.0 << "Up 1 h";
        QTest::newRow("a second short of a day") << 86399.0 << "Up 23 h";
        QTest::newRow("a day") << 86400.0 << "Up 1 day";
        QTest::newRow("two and a half days") << 216000.0 << "Up 2 days";
        // Negative and not-a-number inputs both get the text for less than an hour.
        QTest::newRow("negative") << -5.0 << "Just started";
        QTest::newRow("not a number") << notANumber << "Just started";
        // Infinity counts as days but has no whole number to show, so a dash takes its place. The
        // next row does the same with a finite value: 1e30 / 86400 is about 1.2e25, far over the
        // 64-bit limit of about 9.2e18.
        QTest::newRow("infinite") << inf << "Up – days";
        QTest::newRow("beyond 64 bits of days") << 1e30 << "Up – days";
    }
    void uptime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(MacScreenText::uptime(seconds), text);
    }

    // One fraction feeds both texts and bars, which treat the ends differently: the percentage may
    // go below 0 or over 100, while the progress is held between 0 and 1.
    void gauges_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("progress");
        QTest::newRow("0.456") << 0.456 << "46%" << 0.456;
        // 0.125 is exact in binary, so this is a true half: 12.5 goes up to 13, where rounding
        // halves to even would give 12.
        QTest::newRow("an eighth, half up") << 0.125 << "13%" << 0.125;
        QTest::newRow("full") << 1.0 << "100%" << 1.0;
        QTest::newRow("over full") << 1.5 << "150%" << 1.0;
        // -0.005 * 100 is -0.5, which rounds to -1 and not to 0; the bar stops at 0.
        QTest::newRow("negative half away from zero") << -0.005 << "-1%" << 0.0;
        // With no usable number the percentage is a dash, but the bar still needs a value:
        // not-a-number empties it, and infinity fills it.
        QTest::newRow("not a number") << notANumber << "–%" << 0.0;
        QTest::newRow("infinite") << inf << "–%" << 1.0;
        QTest::newRow("beyond 64 bits") << 1e20 << "–%" << 1.0;
    }
    void gauges()
    {
        QFETCH(double, fraction);
        QFETCH(QString, percent);
        QFETCH(double, progress);
        QCOMPARE(MacScreenText::percent(fraction), percent);
        // Comparing doubles here allows a tiny relative difference, but where 0.0 is expected only
        // zero passes.
        QCOMPARE(MacScreenText::progress(fraction), progress);
    }

    void details_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("freeGB");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<QString>("disk");
        // Whole amounts of used memory lose their decimals, and free disk space is rounded to a
        // whole number, so 120.5 becomes 121.
        QTest::newRow("whole") << 8.0 << 16.0 << 120.5 << "8 of 16 GB"
                               << "121 GB free";
        // Only the used amount keeps a decimal: 7.4 stays, while the total of 15.6 is rounded to
        // 16.
        QTest::newRow("a fraction") << 7.4 << 15.6 << 0.4 << "7.4 of 16 GB"
                                    << "0 GB free";
        // Whether to show a decimal is settled before rounding: 7.96 is not whole, so it is
        // written with one decimal and comes out as "8.0", not "8". On the disk side 2.5 goes up
        // to 3.
        QTest::newRow("nearly whole") << 7.96 << 16.0 << 2.5 << "8.0 of 16 GB"
                                      << "3 GB free";
        // Each number is replaced by a dash on its own, and the words and unit around it stay.
        QTest::newRow("not numbers") << notANumber << inf << notANumber << "– of – GB"
                                     << "– GB free";
        // 1e19 is past the 64-bit limit on either side of zero, so both signs give a dash. 1e3 is
        // written without a thousands separator.
        QTest::newRow("beyond 64 bits") << 1e3 << 1e19 << -1e19 << "1000 of – GB"
                                        << "– GB free";
    }
    void details()
    {
        QFETCH(double, used);
        QFETCH(double, total);
        QFETCH(double, freeGB);
        QFETCH(QString, memory);
        QFETCH(QString, disk);
        QCOMPARE(MacScreenText::memoryDetail(used, total), memory);
        QCOMPARE(MacScreenText::diskDetail(freeGB), disk);
    }

    void power_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("confirm");
        // Shared by the restart row only up to the comma; sleep has no such warning, since nothing
        // is closed by it.
        const QString anythingMac = QStringLiteral("Anything unsaved on the Mac may be lost");
        QTest::newRow("sleep, Mac")
            << "Mac"
            << "sleep"
            << "Put the Mac to sleep?"
            << "Wake it again from this tab (Wake up), as long as this iPhone is on the same Wi-Fi."
            << "Sleep";
        QTest::newRow("sleep, PC")
            << "PC"
            << "sleep"
            << "Put the PC to sleep?"
            << "Wake it again from this tab (Wake up), as long as this iPhone is on the same Wi-Fi."
            << "Sleep";
        QTest::newRow("restart, Mac") << "Mac"
                                      << "restart"
                                      << "Restart the Mac?"
                                      << anythingMac + ", and this app can't reach it until Kestrel is open again."
                                      << "Restart";
        QTest::newRow("shut down, PC")
            << "PC"
            << "shutDown"
            << "Shut the PC down?"
            << "Anything unsaved on the PC may be lost, and it can only be turned back on at the PC."
            << "Shut Down";
        // The word changes more than the computer's name here: title, detail and button all switch
        // between Trash and Recycle Bin.
        QTest::newRow("trash, Mac") << "Mac"
                                    << "emptyTrash"
                                    << "Empty the Trash?"
                                    << "Everything in the Trash on the Mac is deleted for good."
                                    << "Empty Trash";
        QTest::newRow("trash, PC") << "PC"
                                   << "emptyTrash"
                                   << "Empty the Recycle Bin?"
                                   << "Everything in the Recycle Bin on the PC is deleted for good."
                                   << "Empty Recycle Bin";
        // Only the exact word "PC" selects the Recycle Bin. Any other case takes the Mac's texts
        // whole, so the detail says "the Mac" and not "the pc".
        QTest::newRow("trash, another word takes the Mac's")
            << "pc"
            << "emptyTrash"
            << "Empty the Trash?"
            << "Everything in the Trash on the Mac is deleted for good."
            << "Empty Trash";
    }
    void power()
    {
        QFETCH(QString, word);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, confirm);
        const auto action = MacScreen::powerAction(raw);
        // A failed check leaves the test at once, so the lines below never read an empty optional.
        QVERIFY(action);
        // The name has to survive the trip there and back, as it is both what is parsed and what
        // is given out.
        QCOMPARE(MacScreen::rawValue(*action), raw);
        QCOMPARE(MacScreen::title(*action, word), title);
        QCOMPARE(MacScreen::detail(*action, word), detail);
        QCOMPARE(MacScreen::confirmation(*action, word), confirm);
    }

    void powerActionsAreExactlyFour()
    {
        // Names are matched whole and by case: a capital letter, a small d in "shutdown" or a
        // trailing space is enough to be turned down, and the result is empty, not some default
        // action.
        for (const char *raw : {"Sleep", "shutdown", "lock", "", "emptyTrash "})
            QCOMPARE(MacScreen::powerAction(QLatin1String(raw)), std::nullopt);
        QCOMPARE(MacScreenText::emptyTrashButton("Mac"), "Empty the Trash");
        QCOMPARE(MacScreenText::emptyTrashButton("PC"), "Empty the Recycle Bin");
    }

    void footnote_data()
    {
        QTest::addColumn<std::optional<PowerInfoDTO>>("wake");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        const QString canWake = QStringLiteral(
            "Put it to sleep here, and wake it again from this tab when it's asleep.");
        // With no record at all there is nothing to say, so the text is empty.
        QTest::newRow("nothing known") << std::optional<PowerInfoDTO>() << "Mac"
                                       << "";
        QTest::newRow("wake off") << info(false) << "PC"
                                  << "To wake it from here after it sleeps, turn on \"Wake for network access\" on the "
                                     "PC (System Settings, Energy).";
        QTest::newRow("wake on") << info(true) << "Mac" << canWake;
        // Only a clear "off" asks for the setting to be changed; a computer that doesn't say is
        // treated like one with it on.
        QTest::newRow("not said") << info(std::nullopt) << "Mac" << canWake;
        // The setting alone decides: an empty address list doesn't change the text.
        QTest::newRow("no addresses, wake off") << info(false, {}) << "Mac"
                                                << "To wake it from here after it sleeps, turn on \"Wake for network "
                                                   "access\" on the Mac (System Settings, Energy).";
    }
    void footnote()
    {
        QFETCH(std::optional<PowerInfoDTO>, wake);
        QFETCH(QString, word);
        QFETCH(QString, text);
        QCOMPARE(MacScreenText::powerFootnote(wake, word), text);
    }

    // The order of choice is the note first, then whether a record exists, then its flag.
    void wakeHint_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<std::optional<PowerInfoDTO>>("wake");
        QTest::addColumn<QString>("text");
        // The record says waking is off, which has a text of its own, yet the note is shown in its
        // place.
        QTest::newRow("a note wins") << std::optional<QString>("It didn't answer.") << info(false)
                                     << "It didn't answer.";
        QTest::newRow("nothing known")
            << std::optional<QString>() << std::optional<PowerInfoDTO>()
            << "Open this tab once while the PC is awake, and it learns how to wake it from here.";
        QTest::newRow("wake off") << std::optional<QString>() << info(false)
                                  << "\"Wake for network access\" is off on the PC. Turn it on in System Settings, "
                                     "Energy, so this can wake it.";
        QTest::newRow("wake on") << std::optional<QString>() << info(true)
                                 << "Wakes it from sleep when this iPhone is on the same Wi-Fi. A PC that's shut down "
                                    "has to be turned on at the PC.";
        // A flag left unsaid gives the same hint as one that is on, as in the footnote.
        QTest::newRow("not said") << std::optional<QString>() << info(std::nullopt)
                                  << "Wakes it from sleep when this iPhone is on the same Wi-Fi. A PC that's shut down "
                                     "has to be turned on at the PC.";
    }
    void wakeHint()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(std::optional<PowerInfoDTO>, wake);
        QFETCH(QString, text);
        QCOMPARE(MacScreenText::wakeHint(note, wake, QStringLiteral("PC")), text);
    }

    void wakeButton()
    {
        QCOMPARE(MacScreenText::wakeButton("Studio", false), "Wake up Studio");
        QCOMPARE(MacScreenText::wakeButton("Studio", true), "Waking Studio…");
        // An empty name is put in as it is, which leaves the space at the end.
        QCOMPARE(MacScreenText::wakeButton("", false), "Wake up ");
    }

    // For the Mac the text names the permission that is missing; for the PC one text covers all
    // three cases where something is missing.
    void screenSubtitle_data()
    {
        QTest::addColumn<bool>("see");
        QTest::addColumn<bool>("control");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        const QString both = QStringLiteral("Tap to click, type from here.");
        const QString pc = QStringLiteral("The PC can't show its screen or be controlled right now.");
        QTest::newRow("both, Mac") << true << true << "Mac" << both;
        QTest::newRow("both, PC") << true << true << "PC" << both;
        QTest::newRow("sees only, Mac") << true << false << "Mac"
                                        << "The Mac still needs to allow Accessibility for Kestrel.";
        QTest::newRow("controls only, Mac") << false << true << "Mac"
                                            << "The Mac still needs to allow Screen Recording for Kestrel.";
        // With both missing, only Screen Recording is named; Accessibility comes up once the
        // screen can be seen, as in the "sees only" row.
        QTest::newRow("neither, Mac") << false << false << "Mac"
                                      << "The Mac still needs to allow Screen Recording for Kestrel.";
        QTest::newRow("sees only, PC") << true << false << "PC" << pc;
        QTest::newRow("controls only, PC") << false << true << "PC" << pc;
        QTest::newRow("neither, PC") << false << false << "PC" << pc;
    }
    void screenSubtitle()
    {
        QFETCH(bool, see);
        QFETCH(bool, control);
        QFETCH(QString, word);
        QFETCH(QString, text);
        QCOMPARE(MacScreenText::screenSubtitle(see, control, word), text);
    }

    void linkSubtitles()
    {
        QCOMPARE(MacScreenText::trackpadSubtitle("PC"), "Use this iPhone as a trackpad and keyboard for the PC.");
        QCOMPARE(MacScreenText::cameraSubtitle("Mac"), "See through the Mac's camera, arm it, and check what moved.");
        QCOMPARE(MacScreenText::workComputerSubtitle("PC"),
                 "Use the PC full screen from another computer's browser, and see who signed in.");
    }

    void when_data()
    {
        QTest::addColumn<QString>("started");
        QTest::addColumn<std::optional<QString>>("ended");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        using End = std::optional<QString>;
        const QString start = QStringLiteral("2026-12-17T08:59:12Z");
        // The character before AM is a narrow no-break space, as the locale data for en_US writes
        // it; an ordinary space would not compare equal.
        const QString shown = QStringLiteral("Dec 17, 2026, 8:59\u202FAM");
        // Minutes are cut down and then raised to at least 1: 30 s gives 0 and so 1, while 59 min
        // 59 s in the next row stays 59.
        QTest::newRow("30 s") << start << End("2026-12-17T08:59:42Z") << true << shown + ", 1 min";
        QTest::newRow("59 min 59 s") << start << End("2026-12-17T09:59:11Z") << true << shown + ", 59 min";
        // The length stays in minutes from an hour on, with no switch to hours.
        QTest::newRow("an hour") << start << End("2026-12-17T09:59:12Z") << true << shown + ", 60 min";
        // The end lies 59 min before the start; the negative length is raised to 1 like any other
        // below it.
        QTest::newRow("end before start") << start << End("2026-12-17T08:00:00Z") << true << shown + ", 1 min";
        // An entry that is not ok shows its start alone, although its end could be read.
        QTest::newRow("not ok") << start << End("2026-12-17T09:30:00Z") << false << shown;
        QTest::newRow("not ended") << start << End() << true << shown;
        // An end that can't be read counts as no end: the length is left out and the start is
        // still shown.
        QTest::newRow("end does not read") << start << End("soon") << true << shown;
        QTest::newRow("end with a fraction") << start << End("2026-12-17T09:30:00.5Z") << true << shown;
        // A start that can't be read is given back exactly as it came. That covers a fraction of a
        // second, a missing zone or seconds, a space for the T, an impossible date and, in the
        // last row, a small z.
        QTest::newRow("a fraction") << "2026-12-17T08:59:12.250Z" << End() << true << "2026-12-17T08:59:12.250Z";
        QTest::newRow("no zone") << "2026-12-17T08:59:12" << End() << true << "2026-12-17T08:59:12";
        QTest::newRow("a space for T") << "2026-12-17 08:59:12Z" << End() << true << "2026-12-17 08:59:12Z";
        QTest::newRow("no seconds") << "2026-12-17T08:59Z" << End() << true << "2026-12-17T08:59Z";
        QTest::newRow("not a date") << "2026-13-40T08:59:12Z" << End() << true << "2026-13-40T08:59:12Z";
        // Offsets are taken into account: 10:59:12 at +02:00 is 08:59:12 UTC, so an end at
        // 09:29:12Z is 30 minutes later.
        QTest::newRow("+02:00") << "2026-12-17T10:59:12+02:00" << End("2026-12-17T09:29:12Z") << true
                                << shown + ", 30 min";
        QTest::newRow("lower-case z") << "2026-12-17T08:59:12z" << End() << true << "2026-12-17T08:59:12z";
    }
    void when()
    {
        QFETCH(QString, started);
        QFETCH(std::optional<QString>, ended);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        WorkStatusDTO::Entry entry;
        entry.started = started;
        entry.ended = ended;
        entry.ok = ok;
        QCOMPARE(WorkComputerModel::when(entry), text);
    }

    // The times are written in the locale's own script: ICU is asked for uz_Cyrl_UZ, not uz_UZ,
    // which it writes in Latin letters.
    void whenKeepsTheLocalesScript()
    {
        QLocale::setDefault(QLocale(QStringLiteral("uz_Cyrl_UZ")));
        WorkStatusDTO::Entry entry;
        entry.started = QStringLiteral("2026-12-17T08:59:12Z");
        const QString text = WorkComputerModel::when(entry);
        // Put back before anything is compared: a failing comparison leaves the test early, and
        // the tests after it would run in the wrong locale.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QList<QChar::Script> scripts;
        // Notes the script of each letter once. Digits, spaces and punctuation are skipped because
        // they are shared between scripts. A single Latin letter would add a second entry, and a
        // text without letters would leave the list empty; both fail the comparison.
        for (const QChar c : text) {
            if (c.isLetter() && !scripts.contains(c.script()))
                scripts << c.script();
        }
        QCOMPARE(scripts, QList<QChar::Script>{QChar::Script_Cyrillic});
    }

    void packet_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<std::optional<QByteArray>>("packet");
        // The packet for aa:bb:cc:dd:ee:ff, expected wherever a row's odd spelling still comes
        // down to those six bytes.
        const auto ab = std::optional<QByteArray>(magic(QByteArray::fromHex("aabbccddeeff")));
        using Bytes = std::optional<QByteArray>;
        QTest::newRow("colons") << "AA:BB:CC:DD:EE:FF" << ab;
        QTest::newRow("hyphens, lower case") << "aa-bb-cc-dd-ee-ff" << ab;
        QTest::newRow("mixed separators") << "aa:bb-cc:dd-ee:ff" << ab;
        // Splitting at the colons leaves two empty pieces, which are dropped before the count, so
        // six remain.
        QTest::newRow("empty pieces dropped") << "aa::bb:cc:dd:ee:ff:" << ab;
        // Without separators this is one piece, far too large for a byte, and there is no fallback
        // that cuts it into pairs.
        QTest::newRow("no separators") << "AABBCCDDEEFF" << Bytes();
        // Pieces that don't read as a byte are skipped rather than spoiling the address; what
        // counts is that exactly six readable ones remain. "zz" is skipped here, while the 00 in
        // the next row is a seventh byte and gives no packet.
        QTest::newRow("a seventh piece that does not read") << "aa:bb:cc:dd:ee:ff:zz" << ab;
        QTest::newRow("seven pieces that read") << "aa:bb:cc:dd:ee:ff:00" << Bytes();
        // A single digit is a whole byte: 1 becomes 01 and a becomes 0a.
        QTest::newRow("single digits") << "1:2:3:a:b:c" << Bytes(magic(QByteArray::fromHex("0102030a0b0c")));
        QTest::newRow("a plus sign") << "+a:bb:cc:dd:ee:ff" << Bytes(magic(QByteArray::fromHex("0abbccddeeff")));
        // The hyphen is a separator, so "-1" is an empty piece and then 1, never a negative
        // number.
        QTest::newRow("a minus sign separates")
            << "-1:bb:cc:dd:ee:ff" << Bytes(magic(QByteArray::fromHex("01bbccddeeff")));
        // The lone plus sign is skipped as unreadable, and the six pieces after it make the
        // packet.
        QTest::newRow("a sign alone is no byte") << "+:aa:bb:cc:dd:ee:ff" << ab;
        // "0xa" is skipped, which leaves five bytes and so no packet; the leading space in the
        // next row ends the same way.
        QTest::newRow("a prefix is not hexadecimal") << "0xa:bb:cc:dd:ee:ff" << Bytes();
        QTest::newRow("a space is not a digit") << " a:bb:cc:dd:ee:ff" << Bytes();
        // Hexadecimal 100 is 256, one more than a byte holds, so the piece is skipped and six
        // remain.
        QTest::newRow("too large a piece") << "100:aa:bb:cc:dd:ee:ff" << ab;
        QTest::newRow("five") << "aa:bb:cc:dd:ee" << Bytes();
        QTest::newRow("empty") << "" << Bytes();
    }
    void packet()
    {
        QFETCH(QString, address);
        QFETCH(std::optional<QByteArray>, packet);
        const auto made = WakeMac::packet(address);
        QCOMPARE(made, packet);
        // Checks the length by number as well, so a slip in the helper that builds the expected
        // bytes can't go unnoticed.
        if (made)
            QCOMPARE(made->size(), 102);
    }

    void targets_data()
    {
        QTest::addColumn<std::optional<QString>>("working");
        QTest::addColumn<QList<QString>>("hosts");
        QTest::addColumn<QStringList>("targets");
        using Host = std::optional<QString>;
        // The working host comes first and is not repeated when the list names it too. Each IPv4
        // address is followed by the same address with its last piece set to 255. A host name
        // brings no such address, and away.relay is left out.
        QTest::newRow("the example") << Host("192.168.1.20")
                                     << QList<QString>{"192.168.1.20", "studio.local", "100.70.1.9", "away.relay"}
                                     << QStringList{"192.168.1.20", "192.168.1.255", "studio.local", "100.70.1.9",
                                                    "100.70.1.255"};
        QTest::newRow("no working host") << Host() << QList<QString>{"10.0.0.7"}
                                         << QStringList{"10.0.0.7", "10.0.0.255"};
        // The relay is left out even as the working host, and the list then supplies the targets.
        QTest::newRow("working host is the relay")
            << Host("away.relay") << QList<QString>{"10.0.0.7"} << QStringList{"10.0.0.7", "10.0.0.255"};
        QTest::newRow("IPv6 brings no broadcast")
            << Host() << QList<QString>{"fe80::1", "2001:db8::7"} << QStringList{"fe80::1", "2001:db8::7"};
        // The host itself is still a target, but as it isn't a valid IPv4 address no broadcast is
        // made from it.
        QTest::newRow("256 is not a byte") << Host() << QList<QString>{"10.0.0.256"} << QStringList{"10.0.0.256"};
        QTest::newRow("a broadcast address given too comes once")
            << Host() << QList<QString>{"10.0.0.7", "10.0.0.255", "10.0.0.9"}
            << QStringList{"10.0.0.7", "10.0.0.255", "10.0.0.9"};
        QTest::newRow("the broadcast itself brings itself once")
            << Host() << QList<QString>{"10.0.0.255"} << QStringList{"10.0.0.255"};
        QTest::newRow("a public address gets a /24 broadcast too")
            << Host("203.0.113.40") << QList<QString>{} << QStringList{"203.0.113.40", "203.0.113.255"};
        // The first three pieces are copied as text, not written anew from their numbers, so the
        // leading zero stays.
        QTest::newRow("pieces as written")
            << Host() << QList<QString>{"010.0.0.7"} << QStringList{"010.0.0.7", "010.0.0.255"};
        // The host is kept as written, double dot included, but its broadcast is joined from the
        // four pieces that aren't empty.
        QTest::newRow("empty pieces dropped")
            << Host() << QList<QString>{"10..0.0.7"} << QStringList{"10..0.0.7", "10.0.0.255"};
        QTest::newRow("five pieces") << Host() << QList<QString>{"1.2.3.4.5"} << QStringList{"1.2.3.4.5"};
        // A leading plus still reads as a number, so the address counts as IPv4 and the sign is
        // carried into the broadcast.
        QTest::newRow("a sign") << Host() << QList<QString>{"+10.0.0.7"} << QStringList{"+10.0.0.7", "+10.0.0.255"};
        // Nothing is left once the relay is dropped, so a caller has to expect an empty list.
        QTest::newRow("only the relay") << Host() << QList<QString>{"away.relay"} << QStringList{};
    }
    void targets()
    {
        QFETCH(std::optional<QString>, working);
        QFETCH(QList<QString>, hosts);
        QFETCH(QStringList, targets);
        QCOMPARE(WakeMac::targets(working, hosts), targets);
    }
};

QTEST_GUILESS_MAIN(ControlTextsTest)
#include "tst_control_texts.moc"
