#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "cancel/CancelToken.h"
#include "json/JSONValue.h"
#include "parcels/ParcelLook.h"
#include "wire/ParcelRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// One row of the deliveries list: an active parcel, the delivered section's header, or a
// delivered parcel (shown while the section is unfolded).
struct ParcelsRow
{
    enum class Kind { Active, DeliveredHeader, Delivered };

    Kind kind = Kind::Active;
    // Shared by every row made of it, so rows made again for a search or the section folding are
    // told the same at once. None for the header.
    std::shared_ptr<const ParcelDTO> parcel;
};

// The deliveries page: the computer's parcel list, the search over it, the delivered section and
// the one call every parcel method goes through, also those of the add sheet and the detail pages.
// Every reply is the whole list and replaces it, in the order the replies arrive.
class ParcelsScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // The list as the page draws it: the active parcels, the delivered header when any parcel is
    // delivered, then the delivered parcels while unfolded. A row works out its look (symbol,
    // tint, subtitle, delivery line) only when the view asks for it.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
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
    // A list of more parcels than this is narrowed on the thread pool, so neither a reply nor a
    // keystroke of the search holds the page.
    static constexpr qsizetype narrowElsewhereFrom = 5000;

    using Parcels = QList<std::shared_ptr<const ParcelDTO>>;
    // Of all the parcels of a reply, those that match `search`, the active ones and the delivered
    // ones, in the list's order.
    struct Narrowed
    {
        Parcels all;
        Parcels active;
        Parcels delivered;
    };
    static Parcels share(const QList<ParcelDTO> &parcels);
    static Narrowed narrow(Parcels all, const QString &search);
    static bool matches(const ParcelDTO &parcel, const QString &search);

    explicit ParcelsScreenModel(QObject *parent = nullptr);
    ~ParcelsScreenModel() override;

    void setCall(Call call) { m_call = std::move(call); }
    void setLook(ParcelLook look);
    const ParcelLook &look() const { return m_look; }

    KeyedListModel *rows() const { return m_rows; }
    // The parcels the search leaves, the delivered ones also while folded.
    const Parcels &active() const { return m_narrowed.active; }
    const Parcels &delivered() const { return m_narrowed.delivered; }
    const std::optional<ParcelsDTO> &data() const { return m_data; }
    bool hasData() const { return m_data.has_value(); }
    bool online() const { return m_data && m_data->online; }
    QString search() const { return m_search; }
    void setSearch(const QString &search);
    bool showDelivered() const { return m_showDelivered; }
    void setShowDelivered(bool shown);
    bool refreshing() const { return m_refreshing > 0; }
    bool adding() const { return m_adding; }
    void setAdding(bool adding);
    bool optInShown() const { return m_data && !m_data->online; }
    bool spinnerShown() const { return !m_data && !hasProblem(); }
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

signals:
    void changed();
    void searchChanged();
    void showDeliveredChanged();
    void refreshingChanged();
    void addingChanged();
    // The rows show the list and search of now (a long list is narrowed on the pool first).
    void rowsShown();

protected:
    // Every time the page comes on screen, a load.
    void appeared() override { load(); }

private:
    QList<KeyedRole<ParcelsRow>> rowRoles() const;
    // Narrows the list by the search, then shows it.
    void showRows();
    // `fresh` is a reply's list not shared yet; else `all` is narrowed.
    QCoro::Task<void> narrowElsewhere(int generation, std::optional<QList<ParcelDTO>> fresh, Parcels all,
                                      QString search);
    void show(Narrowed narrowed);
    void showSection();
    QCoro::Task<void> whileRefreshing(QCoro::Task<bool> call);

    Call m_call;
    ParcelLook m_look;
    KeyedRows<ParcelsRow, std::pair<bool, QString>> *m_rows; // the header's key is (true, "")
    Narrowed m_narrowed;
    bool m_shared = false; // m_narrowed.all holds the parcels of m_data
    int m_generation = 0; // of the list and search a narrowing on the pool was started for
    std::optional<ParcelsDTO> m_data;
    QString m_search;
    bool m_showDelivered = false;
    int m_refreshing = 0;
    bool m_adding = false;
    // The page's own calls, cancelled when it goes.
    CancelToken m_pageWork;
};
