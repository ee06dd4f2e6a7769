#include "kit/DateText.h"

#include <QtTest>

class DateTextTest : public QObject
{
    Q_OBJECT

private slots:
    // The whole test runs in the C locale, which the program meets under LANG=C.UTF-8: there Qt's
    // own short time carries seconds.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Hours and minutes in every locale, whatever its own short time holds.
    void shortTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << "C" << "15:05";
        QTest::newRow("en_US") << "en_US" << "3:05 PM";
        QTest::newRow("en_GB") << "en_GB" << "15:05";
        QTest::newRow("de_DE") << "de_DE" << "15:05";
        QTest::newRow("fi_FI: dots") << "fi_FI" << "15.05";
        QTest::newRow("ko_KR: words first") << "ko_KR" << QStringLiteral("오후 3:05");
    }

    void shortTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QCOMPARE(DateText::shortTime(QTime(15, 5, 42), QLocale(locale)), text);
    }

    // The default locale is the C one here: every time a screen shows reads hours and minutes.
    void theDefaultCLocaleShowsNoSeconds()
    {
        QCOMPARE(QLocale().timeFormat(QLocale::ShortFormat), "HH:mm:ss"); // the fault this guards
        QCOMPARE(DateText::shortTime(QTime(9, 7, 3), QLocale()), "09:07");
        QCOMPARE(DateText::shortTime(QTime(0, 0), QLocale()), "00:00");
    }

    // The test runs in UTC: the moment's local time is 08:59.
    void datesAndTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_US") << "en_US" << QStringLiteral("Dec 17, 2026, 8:59\u202FAM");
        QTest::newRow("en_GB") << "en_GB"
                               << "17 Dec 2026, 08:59";
        QTest::newRow("de_DE") << "de_DE"
                               << "17.12.2026, 08:59";
        // uz_UZ alone is written in Latin letters: the script must reach ICU.
        QTest::newRow("uz_Cyrl_UZ") << "uz_Cyrl_UZ"
                                    << "17 дек, 2026 08:59";
        QTest::newRow("uz_Latn_UZ") << "uz_Latn_UZ"
                                    << "17-dek, 2026, 08:59";
        QTest::newRow("zh_Hant_TW") << "zh_Hant_TW"
                                    << "2026年12月17日 上午8:59";
        QTest::newRow("C") << "C" << QStringLiteral("Dec 17, 2026, 8:59\u202FAM");
    }

    void datesAndTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QDateTime moment = QDateTime::fromString(QStringLiteral("2026-12-17T08:59:12Z"), Qt::ISODate);
        QCOMPARE(DateText::dateAndTime(moment, QLocale(locale)), text);
    }

    void days_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("line");
        QTest::newRow("en_US") << "en_US"
                               << "Thursday, December 19";
        QTest::newRow("en_GB") << "en_GB"
                               << "Thursday, 19 December";
        QTest::newRow("de_DE") << "de_DE"
                               << "Donnerstag, 19. Dezember";
        // Where cutting the year out of a long date goes wrong.
        QTest::newRow("hu_HU") << "hu_HU"
                               << "december 19., csütörtök";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "12月19日星期四";
        QTest::newRow("ja_JP") << "ja_JP"
                               << "12月19日木曜日";
        QTest::newRow("fr_FR") << "fr_FR"
                               << "jeudi 19 décembre";
        QTest::newRow("sr_Latn_RS") << "sr_Latn_RS"
                                    << "četvrtak, 19. decembar";
        QTest::newRow("sr_Cyrl_RS") << "sr_Cyrl_RS"
                                    << "четвртак, 19. децембар";
        QTest::newRow("uz_Cyrl_UZ") << "uz_Cyrl_UZ"
                                    << "пайшанба, 19 декабр";
    }

    // The weekday, the day and the month, in the locale's order: the same day in every time zone.
    void days()
    {
        QFETCH(QString, locale);
        QFETCH(QString, line);
        QCOMPARE(DateText::day(QDate(2024, 12, 19), u"EEEEdMMMM", QLocale(locale)), line);
    }

    // The fields of a skeleton for a moment in local time (UTC here: 15:59).
    void moments_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_US hour") << "en_US"
                                    << "j" << QStringLiteral("3\u202FPM");
        QTest::newRow("en_GB hour") << "en_GB"
                                    << "j"
                                    << "15";
        QTest::newRow("de_DE hour") << "de_DE"
                                    << "j"
                                    << "15 Uhr";
        QTest::newRow("en_US hour and minute") << "en_US"
                                               << "jmm" << QStringLiteral("3:59\u202FPM");
        QTest::newRow("fr_FR weekday") << "fr_FR"
                                       << "EEE"
                                       << "jeu.";
    }

    void moments()
    {
        QFETCH(QString, locale);
        QFETCH(QString, skeleton);
        QFETCH(QString, text);
        const QDateTime moment = QDateTime::fromString(QStringLiteral("2026-12-17T15:59:12Z"), Qt::ISODate);
        QCOMPARE(DateText::moment(moment, skeleton, QLocale(locale)), text);
    }

    // Named forms where the locale has them, else the largest whole unit that is not 0.
    void relative_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("apart"); // seconds from now
        QTest::addColumn<QString>("text");
        QTest::newRow("now") << "en_US" << qint64(0) << "now";
        QTest::newRow("40 s") << "en_US" << qint64(-40) << "40 seconds ago";
        QTest::newRow("25 min") << "en_US" << qint64(-25 * 60 - 30) << "25 minutes ago";
        QTest::newRow("2 h") << "en_US" << qint64(-2 * 3600 - 5) << "2 hours ago";
        QTest::newRow("yesterday") << "en_US" << qint64(-30 * 3600) << "yesterday";
        QTest::newRow("3 days") << "en_US" << qint64(-3 * 86400) << "3 days ago";
        QTest::newRow("last week") << "en_US" << qint64(-8 * 86400) << "last week";
        QTest::newRow("2 months") << "en_US" << qint64(-65 * 86400) << "2 months ago";
        QTest::newRow("last year") << "en_US" << qint64(-400 * 86400) << "last year";
        QTest::newRow("tomorrow") << "en_US" << qint64(25 * 3600) << "tomorrow";
        QTest::newRow("in 3 hours") << "en_US" << qint64(3 * 3600 + 59) << "in 3 hours";
        QTest::newRow("de_DE yesterday") << "de_DE" << qint64(-30 * 3600) << "gestern";
        QTest::newRow("fr_FR 2 h") << "fr_FR" << qint64(-2 * 3600) << "il y a 2 heures";
        QTest::newRow("sr_Cyrl_RS yesterday") << "sr_Cyrl_RS" << qint64(-30 * 3600) << "јуче";
    }

    void relative()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, apart);
        QFETCH(QString, text);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-19T12:00:00Z"), Qt::ISODate);
        QCOMPARE(DateText::relative(now.addSecs(apart), now, QLocale(locale)), text);
    }
};

QTEST_GUILESS_MAIN(DateTextTest)
#include "tst_date_text.moc"
