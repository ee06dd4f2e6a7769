// The mail page's models against the test computer: the list, its title and notice, and a
// message's text fetched by its detail page.

#include "support/Await.h"
#include "support/ClientFixture.h"

#include "areas/PagesArea.h"
#include "pages/MailDetailModel.h"
#include "pages/MailScreenModel.h"
#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtTest>

using peer::Fault;
using peer::MailPart;

class MailTest : public QObject, testsupport::ClientFixture
{
    Q_OBJECT

    std::unique_ptr<MailScreenModel> model;

    MailPart &mail() { return computer->area<peer::PagesArea>().mail; }

    QVariantMap row(int index) const { return model->messages()->get(index); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void init()
    {
        QVERIFY(start());
        QCOMPARE(pair(), "value");
        model = std::make_unique<MailScreenModel>();
    }

    void cleanup()
    {
        model.reset();
        stop();
    }

    void theFeedPollsMailGet()
    {
        QCOMPARE(model->feed().problem(), std::nullopt);
        QCOMPARE(MailScreenModel::interval, 60.0);
        QCOMPARE(MailScreenModel::timeout, 40.0);
        QCOMPARE(model->title(), "Mail");
        testsupport::await(model->feed().refresh());
        QCOMPARE(callsOf("mail.get"), 1);
        QVERIFY(model->hasRecord());
        QCOMPARE(model->title(), "Mail (2 unread)");
        QVERIFY(!model->noticeShown());
        QCOMPARE(model->messages()->rowCount(), 5);
        QCOMPARE(row(0).value("from").toString(), "Sam Carter");
        // The rows stay in the mailbox's order; the undated one has no date text.
        QCOMPARE(row(4).value("id").toString(), "m-noreply");
        QCOMPARE(model->rowDate(row(4).value("date")), QString());
        model->setClock([] { return QDateTime::currentDateTime(); });
        QCOMPARE(model->rowDate(row(0).value("date")), "25 minutes ago");
        QCOMPARE(model->rowDate(row(2).value("date")), "yesterday");
    }

    // A notice comes above the rows without taking them away, and the rows are kept row by row.
    void aNoticeKeepsTheRows()
    {
        testsupport::await(model->feed().refresh());
        QSignalSpy reset(model->messages(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(model->messages(), &QAbstractItemModel::rowsRemoved);
        mail().show(MailPart::Variant::NotConnected);
        testsupport::await(model->feed().refresh());
        QVERIFY(model->noticeShown());
        QCOMPARE(model->noticeSymbol(), "envelope");
        QCOMPARE(model->noticeTitle(), "Gmail isn't connected");
        QCOMPARE(model->messages()->rowCount(), 5);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), 0);

        // The computer word is read at every draw.
        platform::standardDefaults()->setValue(QStringLiteral("words.computer"), QStringLiteral("PC"));
        QCOMPARE(model->noticeMessage(), "On your PC, open Kestrel, go to Mail, and follow the steps there.");
        mail().show(MailPart::Variant::Empty);
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->noticeMessage(), "No messages match the PC's inbox filter.");
        QCOMPARE(model->title(), "Mail");
        QCOMPARE(model->messages()->rowCount(), 0);
    }

    // Two messages of one id both show.
    void twoMessagesOfOneId()
    {
        QJsonArray messages = mail().mailbox.value("messages").toArray();
        messages.append(messages.at(0));
        mail().mailbox.insert("messages", messages);
        testsupport::await(model->feed().refresh());
        QCOMPARE(model->messages()->rowCount(), 6);
        QCOMPARE(row(5).value("id").toString(), row(0).value("id").toString());
    }

    void theDetailFetchesTheText()
    {
        testsupport::await(model->feed().refresh());
        MailDetailModel detail;
        detail.setMessage(row(1));
        QCOMPARE(detail.subject(), "Invoice #2211 paid");
        QCOMPARE(detail.from(), "Northwind Billing");
        QVERIFY(!detail.dateText().isEmpty());
        detail.appear();
        QTRY_VERIFY(detail.text().has_value());
        QCOMPARE(*detail.text(), mail().bodies.value("m-north"));
        QCOMPARE(detail.problem(), QString());
        const QList<peer::Call> calls = computer->calls("mail.body");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().params, (QJsonObject{{"id", "m-north"}}));

        // Each time it comes on view, it asks again.
        detail.disappear();
        detail.appear();
        QTRY_COMPARE(callsOf("mail.body"), 2);

        // Undated: no date in the header.
        detail.setMessage(row(4));
        QCOMPARE(detail.dateText(), QString());
    }

    // Runs end after the last line break within their length, else after the next break, or at
    // the end of the text; a next break past where it is looked for is not known yet (-1).
    void whereARunEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lookTo");
        QTest::addColumn<int>("end");
        constexpr int anywhere = std::numeric_limits<int>::max();
        QTest::newRow("shorter than a run") << "one\ntwo" << 0 << 100 << anywhere << 7;
        QTest::newRow("the last break within") << "ab\ncd\nefgh\nij" << 0 << 8 << 8 << 6;
        QTest::newRow("a break as the run's last character") << "abc\ndef" << 0 << 4 << 4 << 4;
        QTest::newRow("from within") << "ab\ncd\nefgh\nij" << 3 << 8 << anywhere << 11;
        QTest::newRow("a line longer than a run") << "abcdefgh\nij" << 0 << 3 << anywhere << 9;
        QTest::newRow("its break just within the look") << "abcdefgh\nij" << 0 << 3 << 9 << 9;
        QTest::newRow("its break past the look") << "abcdefgh\nij" << 0 << 3 << 8 << -1;
        QTest::newRow("a line to the end") << "abcdefgh" << 2 << 3 << anywhere << 8;
        QTest::newRow("a line to the end, looked to it") << "abcdefgh" << 2 << 3 << 8 << 8;
        QTest::newRow("a line to the end, not looked to it") << "abcdefgh" << 2 << 3 << 7 << -1;
    }

    void whereARunEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(int, lookTo);
        QFETCH(int, end);
        QCOMPARE(MailDetailModel::runEnd(text, from, length, lookTo).value_or(-1), end);
    }

    // A text longer than a run comes in runs that join to the whole of it, the first marked as
    // such; the model is filling from the first until the last has gone, and says so twice.
    void aLongTextComesInRuns()
    {
        QString text;
        for (int i = 0; text.size() < 20 * MailDetailModel::firstRunLength; ++i)
            text += QStringLiteral("Line %1 of a long message \U0001F4CE\r\n").arg(i);
        mail().bodies.insert("m-north", text);
        testsupport::await(model->feed().refresh());
        MailDetailModel detail;
        detail.setMessage(row(1));
        QStringList runs;
        QList<bool> firsts;
        connect(&detail, &MailDetailModel::textRun, this, [&](const QString &run, bool first) {
            runs << run;
            firsts << first;
        });
        QSignalSpy fillingChanged(&detail, &MailDetailModel::fillingChanged);
        detail.appear();
        QTRY_VERIFY(!runs.isEmpty());
        QTRY_VERIFY(!detail.filling());
        QVERIFY(runs.size() > 1);
        QCOMPARE(runs.join(QString()), text);
        QCOMPARE(firsts.count(true), 1);
        QVERIFY(firsts.first());
        for (const QString &run : runs.mid(0, runs.size() - 1))
            QVERIFY(run.endsWith(u'\n'));
        QCOMPARE(fillingChanged.count(), 2);
        // Its body holds a piece a line, their breaks left out, and the empty line after the last.
        const LongText *body = detail.body();
        QStringList pieces;
        for (int row = 0; row < body->rowCount(); ++row)
            pieces << body->index(row).data(LongText::PieceRole).toString();
        QCOMPARE(pieces.join("\r\n"), text);
        QCOMPARE(pieces.last(), QString());
    }

    // One line of megabytes with no break to cut it at: its first pieces come before the rest of
    // the line is cut, about the first run's length of them, and the line comes whole over later
    // turns as one run.
    void aLongLineShowsItsFirstPiecesFirst()
    {
        const QString text = QStringLiteral("The figures are attached. ").repeated(160 * 1024);
        mail().bodies.insert("m-north", text);
        testsupport::await(model->feed().refresh());
        MailDetailModel detail;
        detail.setMessage(row(1));
        const LongText *body = detail.body();
        QList<int> inserted;
        qsizetype firstCut = -1;
        connect(body, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            if (inserted.isEmpty())
                firstCut = body->cutTo();
            inserted << last - first + 1;
        });
        QStringList runs;
        connect(&detail, &MailDetailModel::textRun, this, [&](const QString &run, bool) { runs << run; });
        detail.appear();
        QTRY_VERIFY(!inserted.isEmpty());
        QVERIFY2(inserted.first() <= MailDetailModel::firstRunLength / LongText::longestPiece + 1,
                 qPrintable(QString::number(inserted.first())));
        QVERIFY2(firstCut >= MailDetailModel::firstRunLength && firstCut < text.size(),
                 qPrintable(QString::number(firstCut)));
        QTRY_VERIFY_WITH_TIMEOUT(!detail.filling(), 30000);
        QVERIFY(inserted.size() > 1);
        QCOMPARE(runs, QStringList{text});
        QString pieces;
        for (int row = 0; row < body->rowCount(); ++row)
            pieces += body->index(row).data(LongText::PieceRole).toString();
        QVERIFY(pieces == text);
    }

    void aRefusedTextShowsTheComputersWords()
    {
        MailDetailModel detail;
        detail.setMessage({{"id", "gone"}, {"subject", "Old"}});
        detail.appear();
        QTRY_VERIFY(!detail.problem().isEmpty());
        QCOMPARE(detail.problem(), "That message isn't in the inbox any more.");
        QCOMPARE(detail.text(), std::nullopt);
    }

    void anUnreachableComputer()
    {
        MailDetailModel detail;
        detail.setMessage({{"id", "m-sam"}});
        computer.reset(); // every host goes quiet
        detail.appear();
        QTRY_VERIFY_WITH_TIMEOUT(!detail.problem().isEmpty(), 10000);
        QVERIFY2(detail.problem().startsWith("Can't reach your Mac."), qPrintable(detail.problem()));
    }

    // Leaving the page ends its fetch: nothing is applied, and no problem shows.
    void theFetchEndsWithThePage()
    {
        computer->fault("mail.body", Fault::hold());
        auto detail = std::make_unique<MailDetailModel>();
        detail->setMessage({{"id", "m-sam"}});
        QSignalSpy loaded(detail.get(), &MailDetailModel::loaded);
        detail->appear();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        detail->disappear();
        QCOMPARE(computer->release("mail.body"), 1);
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(detail->text(), std::nullopt);
        QCOMPARE(detail->problem(), QString());

        // Gone altogether, while its fetch waits.
        computer->fault("mail.body", Fault::hold());
        detail->appear();
        QTRY_COMPARE(computer->heldAnswers(), 1);
        detail.reset();
        QCOMPARE(computer->release("mail.body"), 1);
        QTest::qWait(200);
    }
};

QTEST_MAIN(MailTest)
#include "tst_mail.moc"
