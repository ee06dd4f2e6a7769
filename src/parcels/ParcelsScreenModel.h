#pragma once

#include "client/KeyedList.h"
#include "link/CancelToken.h"
#include "link/JSONValue.h"
#include "parcels/ParcelLook.h"
#include "wire/ParcelRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The deliveries page: the computer's parcel list, the search over it, the delivered section and
// the one call every parcel method goes through, also those of the add sheet and the detail pages.
// Every reply is the whole list and replaces it, in the order the replies arrive.
class ParcelsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KeyedListModel *active READ active CONSTANT)
    Q_PROPERTY(KeyedListModel *delivered READ delivered CONSTANT)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool hasProblem READ hasProblem NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool showDelivered READ showDelivered WRITE setShowDelivered NOTIFY showDeliveredChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The add sheet is up.
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY addingChanged)
    // Which of the list's notices show.
    Q_PROPERTY(bool optInShown READ optInShown NOTIFY changed)
    Q_PROPERTY(bool spinnerShown READ spinnerShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QString deliveredHeader READ deliveredHeader NOTIFY changed)

public:
    // Sends one parcels method; the program's connection unless a test records the calls.
    using Call =
        std::function<QCoro::Task<ParcelsDTO>(QString method, JSONObject params, double timeout, CancelToken cancel)>;

    static constexpr double getTimeout = 12;
    static constexpr double refreshTimeout = 180;
    static constexpr double parcelRefreshTimeout = 120;
    static constexpr double addTimeout = 60;
    static constexpr double actionTimeout = 30;

    explicit ParcelsScreenModel(QObject *parent = nullptr);
    ~ParcelsScreenModel() override;

    void setCall(Call call) { m_call = std::move(call); }
    void setLook(ParcelLook look);
    const ParcelLook &look() const { return m_look; }

    KeyedListModel *active() const { return m_active; }
    KeyedListModel *delivered() const { return m_delivered; }
    const std::optional<ParcelsDTO> &data() const { return m_data; }
    bool hasData() const { return m_data.has_value(); }
    bool online() const { return m_data && m_data->online; }
    const std::optional<QString> &problem() const { return m_problem; }
    bool hasProblem() const { return m_problem.has_value(); }
    QString problemText() const { return m_problem.value_or(QString()); }
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    bool showDelivered() const { return m_showDelivered; }
    void setShowDelivered(bool shown);
    bool refreshing() const { return m_refreshing > 0; }
    bool adding() const { return m_adding; }
    void setAdding(bool adding);
    bool optInShown() const { return m_data && !m_data->online; }
    bool spinnerShown() const { return !m_data && !m_problem; }
    bool emptyShown() const;
    QString deliveredHeader() const;

    // The page came on view: "parcels.get".
    Q_INVOKABLE void load();
    // Pulled down: "parcels.refresh" of every parcel.
    Q_INVOKABLE void refresh();
    // The round button: a light tap, and the add sheet comes up.
    Q_INVOKABLE void openAdd();
    // The opt-in card's "Turn on"; it runs to its end whatever becomes of the page.
    Q_INVOKABLE void turnOn();

    // Sends `method` and applies its answer; true when it succeeded. "parcels.get" always waits
    // 12 s. Nothing cancels it but `cancel`.
    QCoro::Task<bool> call(QString method, JSONObject params, double timeout, CancelToken cancel = {});
    // The add sheet's action.
    QCoro::Task<bool> add(QString number, QString title, QString carrier);
    // A detail page's action: "parcels.refresh" waits 120 s, every other method 30 s.
    QCoro::Task<bool> run(QString method, JSONObject params);
    // The first parcel of the latest list with exactly this id.
    std::optional<ParcelDTO> current(const QString &id) const;

    // A row's icon, tint and texts from its roles.
    Q_INVOKABLE QVariantMap rowLook(const QString &status, const QString &carrier, const QString &statusTitle,
                                    const QVariant &statusText, const QVariant &expected,
                                    const QVariantList &events) const;

signals:
    void changed();
    void searchChanged();
    void showDeliveredChanged();
    void refreshingChanged();
    void addingChanged();

private:
    bool matches(const ParcelDTO &parcel) const;
    void showRows();
    QCoro::Task<void> whileRefreshing(QCoro::Task<bool> call);

    Call m_call;
    ParcelLook m_look;
    KeyedList<ParcelDTO> *m_active;
    KeyedList<ParcelDTO> *m_delivered;
    std::optional<ParcelsDTO> m_data;
    std::optional<QString> m_problem;
    QString m_search;
    bool m_showDelivered = false;
    int m_refreshing = 0;
    bool m_adding = false;
    // The page's own calls, cancelled when it goes.
    CancelToken m_pageWork;
};
