#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The work-computer sharing page: the service's address and state, its log, and switching the
// service off or ending the session. It asks for the status each time the page comes on screen,
// on a pull and after each action; it does not poll.
class WorkComputerModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString site READ site NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool on READ isOn NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(KeyedListModel *log READ log CONSTANT)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)

public:
    static constexpr double timeout = 20;
    // The setting that holds the address of the computer's web page for this service.
    static constexpr char siteKey[] = "screenshare.site";
    static constexpr char defaultSite[] = "screen.kestrel.app";

    explicit WorkComputerModel(QObject *parent = nullptr);
    ~WorkComputerModel() override;

    QString site() const { return m_site; }
    bool hasStatus() const { return m_status.has_value(); }
    const std::optional<WorkStatusDTO> &status() const { return m_status; }
    QString statusText() const;
    bool isOn() const { return m_status && m_status->on; }
    bool isConnected() const { return m_status && m_status->connected; }
    QString footer() const;
    KeyedListModel *log() { return &m_log; }
    bool isRefreshing() const { return m_refreshing; }

    // The stored address, or the default.
    static QString storedSite();

    // The time text of a log row: the start in the locale's abbreviated date and short time, with
    // ", N min" for a successful session whose end reads; a start that does not read is shown as is.
    static QString when(const WorkStatusDTO::Entry &entry);
    Q_INVOKABLE QString when(const QString &started, const QVariant &ended, bool ok) const;
    // Strict RFC 3339 with seconds and a zone, no fraction; none otherwise.
    static std::optional<QDateTime> internetTime(const QString &text);

    Q_INVOKABLE void pullRefresh();
    Q_INVOKABLE void turnOff();
    Q_INVOKABLE void endSession();

    QCoro::Task<void> refresh();

signals:
    void changed();
    void refreshingChanged();

protected:
    // Coming on screen asks for the status; going away cancels what that showing asked.
    void appeared() override;
    void disappeared() override;

private:
    static QCoro::Task<void> refreshFor(QPointer<WorkComputerModel> self, CancelToken cancel);
    static QCoro::Task<void> pulled(QPointer<WorkComputerModel> self);
    static QCoro::Task<void> act(QPointer<WorkComputerModel> self, QString method);
    void setStatus(std::optional<WorkStatusDTO> status);

    QString m_site = storedSite();
    std::optional<WorkStatusDTO> m_status;
    KeyedList<WorkStatusDTO::Entry> m_log;
    bool m_refreshing = false;
    CancelToken m_showing;
};
