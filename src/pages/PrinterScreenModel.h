#pragma once

#include "client/Feed.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/HubRecords.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The printer page: the printer the computer looks after, drawn from one polled record, and its
// few actions, each answered with the printer's whole new state. Everything shown is worked out
// here from the newest record (and the clock, for the time a job is done). An action runs to its
// end even when the page has gone; its reply is then dropped.
class PrinterScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *spools READ spools CONSTANT)
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(bool setUp READ isSetUp NOTIFY changed)
    // The record's name; "Printer" before the first record.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The KitPalette colour the page is tinted with: "ember", "good", "water" or "secondary".
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY changed)
    // "37%" while busy, else the state.
    Q_PROPERTY(QString ringText READ ringText NOTIFY changed)
    Q_PROPERTY(bool showsPercent READ isBusy NOTIFY changed)
    // "1 h 13 min left"; empty when there is no time to tell.
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY changed)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    // "· Printing layer", "· Layer 118 of 280"; empty when hidden.
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(QString layerText READ layerText NOTIFY changed)
    // "Done at 3:45 PM"; empty when hidden. Worked out from the clock at every read.
    Q_PROPERTY(QString doneAtText READ doneAtText NOTIFY changed)
    Q_PROPERTY(QString nozzleText READ nozzleText NOTIFY changed)
    Q_PROPERTY(QString nozzleTargetText READ nozzleTargetText NOTIFY changed)
    Q_PROPERTY(QString bedText READ bedText NOTIFY changed)
    Q_PROPERTY(QString bedTargetText READ bedTargetText NOTIFY changed)
    Q_PROPERTY(QString chamberText READ chamberText NOTIFY changed)
    Q_PROPERTY(bool hasSpools READ hasSpools NOTIFY changed)
    Q_PROPERTY(bool showsPlateClear READ showsPlateClear NOTIFY changed)
    // "pause", "resume", or empty without the button.
    Q_PROPERTY(QString pauseAction READ pauseAction NOTIFY changed)
    Q_PROPERTY(bool showsNext READ showsNext NOTIFY changed)
    Q_PROPERTY(QString nextText READ nextText NOTIFY changed)
    // "lightOn", "lightOff", or empty without a light.
    Q_PROPERTY(QString lightAction READ lightAction NOTIFY changed)
    Q_PROPERTY(bool showsStopNote READ isBusy NOTIFY changed)
    // Texts naming the computer, read each time.
    Q_PROPERTY(QString noPrinterMessage READ noPrinterMessage NOTIFY namesChanged)
    Q_PROPERTY(QString stopNote READ stopNote NOTIFY namesChanged)

public:

    static constexpr double interval = 4;
    static constexpr double timeout = 12;
    static constexpr double actionTimeout = 20;
    // The platform's gray, for a spool colour that is no colour.
    static constexpr QRgb gray = 0x8E8E93;

    explicit PrinterScreenModel(QObject *parent = nullptr);
    ~PrinterScreenModel() override;

    Feed<PrinterDTO> &feed() { return *m_feed; }
    KeyedListModel *spools() const { return m_spools; }

    bool hasRecord() const { return record().has_value(); }
    bool isSetUp() const { return record() && record()->setUp; }
    bool isBusy() const { return record() && record()->busy; }
    QString title() const;
    QString accent() const;
    double ringProgress() const;
    QString ringText() const;
    QString timeLeft() const;
    QString heroTitle() const;
    QString statusText() const;
    QString stageText() const;
    QString layerText() const;
    QString doneAtText() const;
    QString nozzleText() const;
    QString nozzleTargetText() const;
    QString bedText() const;
    QString bedTargetText() const;
    QString chamberText() const;
    bool hasSpools() const { return record() && !record()->spools.isEmpty(); }
    bool showsPlateClear() const { return record() && record()->plateNeedsClearing; }
    QString pauseAction() const;
    bool showsNext() const;
    QString nextText() const;
    QString lightAction() const;
    static QString noPrinterMessage();
    static QString stopNote();

    // A spool's colour text: the first six characters inside the "#"s at either end, when they are
    // exactly six hexadecimal digits; the platform's gray for anything else.
    Q_INVOKABLE static QColor color(const QString &text);
    // Whole minutes as "45 min" or "2 h 5 min".
    static QString duration(qint64 minutes);
    // "Done at " and the locale's short time `minutes` after `now`; none for a moment past what a
    // date can hold.
    static std::optional<QString> doneAt(qint64 minutes, const QDateTime &now, const QLocale &locale);
    // A gauge's reading: the rounded degrees, "–" when absent or beyond whole numbers.
    static QString reading(const std::optional<double> &degrees);
    // A gauge's target line: " " without one, "off" at 0 or below, else "to 220°".
    static QString target(const std::optional<double> &degrees);
    // A spool's "64%"; empty when absent or below 0.
    Q_INVOKABLE static QString remainText(const QVariant &remain);

    // Sends `action` ("plateClear", "pause", "next", ...) to the printer, after a light tap.
    Q_INVOKABLE void act(const QString &action);

signals:
    void changed();
    void namesChanged();

private:
    const std::optional<PrinterDTO> &record() const { return m_feed->value(); }
    bool timed() const { return isBusy() && record()->remainingMinutes.has_value(); }

    std::shared_ptr<Feed<PrinterDTO>> m_feed;
    KeyedList<SpoolDTO> *m_spools;
};
