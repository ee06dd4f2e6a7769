#include "kit/DateText.h"

#include "platform/Defaults.h"

#include <QtTest>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

// ICU's own text for each day, from its pattern generator and formatter in UTC, as the days were
// written before any form was kept.
class IcuDays
{
public:
    IcuDays(const QString &skeleton, const char *icuLocale)
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale where(icuLocale);
        const std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(where, status));
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString(skeleton.utf16(), int32_t(skeleton.size())), status);
        m_format = std::make_unique<icu::SimpleDateFormat>(pattern, where, status);
        m_format->setTimeZone(*icu::TimeZone::getGMT());
        m_ok = U_SUCCESS(status);
    }

    bool ok() const { return m_ok; }

    QString of(const QDate &date) const
    {
        icu::UnicodeString text;
        m_format->format(double(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), text);
        return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    }

private:
    std::unique_ptr<icu::SimpleDateFormat> m_format;
    bool m_ok = false;
};

// Days of three years that begin on different weekdays, two of them leap years.
QList<QDate> checkedDays()
{
    QList<QDate> days;
    for (const int year : {2000, 2025, 2028})
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(1))
            days.append(date);
    return days;
}

} // namespace

class DateTextTest : public QObject
{
    Q_OBJECT

private slots:
    // The whole test runs in the C locale, which the program meets under LANG=C.UTF-8: there Qt's
    // own short time carries seconds. The day forms a run before kept in the test's home go: each
    // run makes its own.
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        platform::Defaults *settings = platform::standardDefaults();
        for (const QString &key : settings->allKeys())
            if (key.startsWith(u"dateText/"))
                settings->remove(key);
    }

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

    // Each day as ICU writes it, whether a form writes it or ICU itself, and a form read back from
    // what it stored writes the same. Where no form can be made (a calendar of other months)
    // there is none.
    void dayForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("icuLocale");
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<bool>("hasForm");
        const struct
        {
            const char *locale, *icuLocale;
            bool gregorian;
        } locales[] = {
            {"C", "en_US_POSIX", true},         {"en_US", "en_Latn_US", true},  {"en_GB", "en_Latn_GB", true},
            {"de_DE", "de_Latn_DE", true},      {"hu_HU", "hu_Latn_HU", true},  {"zh_CN", "zh_Hans_CN", true},
            {"ja_JP", "ja_Jpan_JP", true},      {"fr_FR", "fr_Latn_FR", true},  {"sr_Cyrl_RS", "sr_Cyrl_RS", true},
            {"uz_Cyrl_UZ", "uz_Cyrl_UZ", true}, {"ru_RU", "ru_Cyrl_RU", true},  {"pl_PL", "pl_Latn_PL", true},
            {"cs_CZ", "cs_Latn_CZ", true},      {"fi_FI", "fi_Latn_FI", true},  {"ar_EG", "ar_Arab_EG", true},
            {"hi_IN", "hi_Deva_IN", true},      {"ko_KR", "ko_Kore_KR", true},  {"he_IL", "he_Hebr_IL", true},
            {"th_TH", "th_Thai_TH", true},      {"fa_IR", "fa_Arab_IR", false},
        };
        for (const auto &locale : locales)
            for (const char *skeleton : {"EEEEdMMMM", "EEE", "MMMd", "yMMMd"}) {
                // A year is a field no form holds.
                const bool hasForm = locale.gregorian && qstrcmp(skeleton, "yMMMd") != 0;
                QTest::addRow("%s %s", locale.locale, skeleton)
                    << QString::fromLatin1(locale.locale) << QByteArray(locale.icuLocale)
                    << QString::fromLatin1(skeleton) << hasForm;
            }
    }

    void dayForms()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, icuLocale);
        QFETCH(QString, skeleton);
        QFETCH(bool, hasForm);
        const IcuDays icu(skeleton, icuLocale.constData());
        QVERIFY(icu.ok());
        const std::optional<DateText::DayForm> form = DateText::DayForm::made(skeleton, QLocale(locale));
        QCOMPARE(form.has_value(), hasForm);
        const std::optional<DateText::DayForm> readBack = form ? DateText::DayForm::read(form->stored()) : std::nullopt;
        QCOMPARE(readBack.has_value(), hasForm);
        for (const QDate &date : checkedDays()) {
            const QString text = icu.of(date);
            QCOMPARE(DateText::day(date, skeleton, QLocale(locale)), text);
            if (form) {
                QCOMPARE(form->write(date), text);
                QCOMPARE(readBack->write(date), text);
            }
        }
    }

    // A form found in the settings writes the days without ICU's formatter; one made is kept there
    // under ICU's version, and a stored value that is no form is made again.
    void keptForms()
    {
        platform::Defaults *settings = platform::standardDefaults();
        const QLocale norwegian(QStringLiteral("nb_NO"));
        const QString key = DateText::DayForm::settingsKey(u"EEEEdMMMM", norwegian);
        QVERIFY(key.contains(QLatin1StringView(U_ICU_VERSION)));
        QStringList stored{QStringLiteral("t"), QStringLiteral("day ")};
        stored << QStringLiteral("d");
        for (int day = 1; day <= 31; ++day)
            stored << QStringLiteral("<%1>").arg(day);
        settings->setValue(key, stored);
        QCOMPARE(DateText::day(QDate(2025, 3, 7), u"EEEEdMMMM", norwegian), "day <7>");
        QCOMPARE(settings->value(key).toStringList(), stored);

        const QLocale danish(QStringLiteral("da_DK"));
        const QString danishKey = DateText::DayForm::settingsKey(u"EEEEdMMMM", danish);
        settings->setValue(danishKey, QStringList{QStringLiteral("w"), QStringLiteral("only one weekday")});
        const IcuDays icu(QStringLiteral("EEEEdMMMM"), "da_Latn_DK");
        QCOMPARE(DateText::day(QDate(2025, 3, 7), u"EEEEdMMMM", danish), icu.of(QDate(2025, 3, 7)));
        const std::optional<DateText::DayForm> made = DateText::DayForm::made(u"EEEEdMMMM", danish);
        QVERIFY(made);
        QCOMPARE(settings->value(danishKey).toStringList(), made->stored());

        // Another ICU's forms go once this one stores one.
        const QString older = QStringLiteral("dateText/dayForms/1.0/nn_Latn_NO/EEEEdMMMM");
        settings->setValue(older, stored);
        const QLocale swedish(QStringLiteral("sv_SE"));
        DateText::day(QDate(2025, 3, 7), u"EEEEdMMMM", swedish);
        QVERIFY(!settings->contains(older));
        QVERIFY(settings->contains(DateText::DayForm::settingsKey(u"EEEEdMMMM", swedish)));
        QVERIFY(settings->contains(key));
    }

    // What is not a stored form reads as none.
    void unreadForms_data()
    {
        QTest::addColumn<QStringList>("stored");
        const QStringList weekdays{"w", "1", "2", "3", "4", "5", "6", "7"};
        QVERIFY(DateText::DayForm::read(weekdays));
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown field") << QStringList{"x", "text"};
        QTest::newRow("field of two letters") << QStringList{"tt", "text"};
        QTest::newRow("table cut short") << weekdays.first(7);
        QTest::newRow("text with no text") << (weekdays + QStringList{"t"});
    }

    void unreadForms()
    {
        QFETCH(QStringList, stored);
        QVERIFY(!DateText::DayForm::read(stored));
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
