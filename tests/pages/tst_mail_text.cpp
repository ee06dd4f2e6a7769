// The mail page's texts: the title, which notice shows for which mailbox, and the dates.

#include "pages/MailText.h"

#include <QtTest>

#include <cmath>
#include <limits>

using MailText::Notice;

// Runs table tests over the MailText functions that turn a mailbox or a date into the words on the
// mail page. Each test has a _data slot that fills the rows and a slot of the same name, which
// QtTest runs once per row and which fetches the columns by name. Mailboxes come from one small
// builder, and the row dates are counted from a fixed moment, so the outcome doesn't depend on the
// day of the run. An optional notice is itself a column, so its type has to be declared to Qt's
// meta-type system, at global scope.
Q_DECLARE_METATYPE(std::optional<MailText::Notice>)

namespace {

MailDTO aMessage()
{
    MailDTO message;
    message.id = QStringLiteral("m1");
    message.from = QStringLiteral("Sam");
    return message;
}

// The optional itself tells a problem from none: std::nullopt means no problem, while a held
// string counts as one even when it has no text. With messages true the list holds one message,
// otherwise none.
MailboxDTO mailbox(bool connected, bool needsSignIn, std::optional<QString> problem, bool messages)
{
    MailboxDTO box;
    box.connected = connected;
    box.needsSignIn = needsSignIn;
    box.problem = std::move(problem);
    if (messages)
        box.messages = {aMessage()};
    return box;
}

const Notice macNotConnected{"envelope", "Gmail isn't connected",
                             "On your Mac, open Kestrel, go to Home, and sign in on the Gmail card."};
const Notice pcNotConnected{"envelope", "Gmail isn't connected",
                            "On your PC, open Kestrel, go to Mail, and follow the steps there."};
const Notice macSignIn{"exclamationmark.triangle", "Google sign-in has expired",
                       "On your Mac, open Kestrel and choose Sign in again on the Gmail card."};
const Notice pcSignIn{"exclamationmark.triangle", "Google sign-in has expired",
                      "On your PC, open Kestrel, go to Mail, and sign in again."};
const Notice slow{"exclamationmark.triangle", "Couldn't load mail", "Gmail is slow"};

// 19 December 2026, 12:00 UTC.
const QDateTime now = QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC);
// Seconds since 1970 as a double, the unit in which the date functions take their argument.
const double nowSeconds = double(now.toSecsSinceEpoch());

} // namespace

class MailTextTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test. The title and the notice take no locale
    // argument, so the default is pinned to keep the machine's own settings out of them.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void title_data()
    {
        QTest::addColumn<std::optional<qint64>>("unread");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("title");
        // The 5 never reaches MailText, because title() hands over no mailbox at all when loaded
        // is false.
        QTest::newRow("not loaded") << std::optional<qint64>(5) << false << "Mail";
        QTest::newRow("absent") << std::optional<qint64>() << true << "Mail";
        QTest::newRow("0") << std::optional<qint64>(0) << true << "Mail";
        // A count below zero is treated like zero: -3 gives the plain title, not a negative
        // figure.
        QTest::newRow("negative") << std::optional<qint64>(-3) << true << "Mail";
        QTest::newRow("12") << std::optional<qint64>(12) << true << "Mail (12 unread)";
    }

    void title()
    {
        QFETCH(std::optional<qint64>, unread);
        QFETCH(bool, loaded);
        QFETCH(QString, title);
        MailboxDTO box = mailbox(true, false, std::nullopt, true);
        box.unread = unread;
        QCOMPARE(MailText::title(loaded ? std::optional(box) : std::nullopt), title);
    }

    // At most one notice, the first that applies; the computer word picks the texts.
    void theNoticeChosen_data()
    {
        QTest::addColumn<MailboxDTO>("box");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<std::optional<Notice>>("notice");
        QTest::newRow("not connected, with messages")
            << mailbox(false, false, std::nullopt, true) << "Mac" << std::optional(macNotConnected);
        // Every reason for a notice holds at once here: no connection, an expired sign-in, a
        // problem and no messages. The missing connection has to win.
        QTest::newRow("not connected, sign-in expired")
            << mailbox(false, true, QStringLiteral("Gmail is slow"), false) << "Mac" << std::optional(macNotConnected);
        QTest::newRow("not connected, PC")
            << mailbox(false, false, std::nullopt, true) << "PC" << std::optional(pcNotConnected);
        QTest::newRow("sign-in expired with a problem")
            << mailbox(true, true, QStringLiteral("Gmail is slow"), true) << "Mac" << std::optional(macSignIn);
        QTest::newRow("sign-in expired, PC")
            << mailbox(true, true, std::nullopt, false) << "PC" << std::optional(pcSignIn);
        QTest::newRow("a problem, no messages")
            << mailbox(true, false, QStringLiteral("Gmail is slow"), false) << "Mac" << std::optional(slow);
        // Together with the row before, this shows that messages already there don't hide a
        // problem.
        QTest::newRow("a problem, with messages")
            << mailbox(true, false, QStringLiteral("Gmail is slow"), true) << "Mac" << std::optional(slow);
        // The optional holds a string without text, so a check on the text instead of on
        // has_value() would miss the problem and, with a message present, show no notice.
        QTest::newRow("an empty problem is one")
            << mailbox(true, false, QString(), true) << "Mac"
            << std::optional(Notice{"exclamationmark.triangle", "Couldn't load mail", ""});
        QTest::newRow("empty inbox") << mailbox(true, false, std::nullopt, false) << "Mac"
                                     << std::optional(Notice{"tray", "Nothing here",
                                                             "No messages match the Mac's inbox filter."});
        QTest::newRow("empty inbox, PC") << mailbox(true, false, std::nullopt, false) << "PC"
                                         << std::optional(Notice{"tray", "Nothing here",
                                                                 "No messages match the PC's inbox filter."});
        QTest::newRow("all well") << mailbox(true, false, std::nullopt, true) << "Mac" << std::optional<Notice>();
    }

    void theNoticeChosen()
    {
        QFETCH(MailboxDTO, box);
        QFETCH(QString, computer);
        QFETCH(std::optional<Notice>, notice);
        const std::optional<Notice> chosen = MailText::notice(box, computer);
        // A failed QCOMPARE returns from the function, so this line must stay ahead of the block
        // below: it keeps chosen from being dereferenced when a notice was expected and none came.
        QCOMPARE(chosen.has_value(), notice.has_value());
        if (notice) {
            QCOMPARE(chosen->symbol, notice->symbol);
            QCOMPARE(chosen->title, notice->title);
            QCOMPARE(chosen->message, notice->message);
        }
    }

    // The row's date is the kit's relative date; a date out of range has no text at all.
    void rowDates_data()
    {
        QTest::addColumn<std::optional<double>>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << std::optional<double>() << "";
        // 30 hours before noon on 19 December is 06:00 UTC on the 18th.
        QTest::newRow("yesterday") << std::optional(nowSeconds - 30 * 3600) << "yesterday";
        // Five seconds over two hours, so the figure is still a whole 2 with the rest dropped.
        QTest::newRow("2 h") << std::optional(nowSeconds - 2 * 3600 - 5) << "2 hours ago";
        QTest::newRow("1e300") << std::optional(1e300) << "";
        QTest::newRow("-1e300") << std::optional(-1e300) << "";
        // 9223372036854775.808 s times 1000 is 2^63 ms, one more than a qint64 can hold, so the
        // range must be checked before the conversion to milliseconds.
        QTest::newRow("2^63 ms") << std::optional(9223372036854775.808) << "";
        // Midnight UTC on 1 January 10000, the first second past the last year that has a text.
        QTest::newRow("year 10000") << std::optional(253402300800.0) << "";
        // One second before 1 January of year 1, 00:00 UTC, which is -62135596800.
        QTest::newRow("year 0") << std::optional(-62135596801.0) << "";
        QTest::newRow("infinite") << std::optional(std::numeric_limits<double>::infinity()) << "";
        // Every ordered comparison with NaN is false, so a test for "too small or too large" alone
        // would let it through.
        QTest::newRow("not a number") << std::optional(std::nan("")) << "";
    }

    void rowDates()
    {
        QFETCH(std::optional<double>, date);
        QFETCH(QString, text);
        QCOMPARE(MailText::rowDate(date, now, QLocale(QStringLiteral("en_US"))), text);
    }

    void detailDates_data()
    {
        QTest::addColumn<std::optional<double>>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << std::optional<double>() << "";
        // 1766046000 is 08:20:00 UTC on 18 December 2025, and the extra 0.7 s leaves the minute
        // alone. The character before AM is a narrow no-break space; an ordinary space would fail
        // the comparison.
        QTest::newRow("a fraction") << std::optional(1766046000.7) << "Dec 18, 2025, 8:20\u202FAM";
        // Noon UTC on the last day of 9999, 43200 s before the first date refused below.
        QTest::newRow("year 9999") << std::optional(253402257600.0) << "Dec 31, 9999, 12:00\u202FPM";
        QTest::newRow("1e300") << std::optional(1e300) << "";
        QTest::newRow("year 10000") << std::optional(253402300800.0) << "";
    }

    void detailDates()
    {
        QFETCH(std::optional<double>, date);
        QFETCH(QString, text);
        QCOMPARE(MailText::detailDate(date, QLocale(QStringLiteral("en_US"))), text);
    }
};

QTEST_MAIN(MailTextTest)
#include "tst_mail_text.moc"
