#pragma once

#include "client/LinkClient.h"
#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "wire/PairingRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The connection page: which computer, whether it answers and by which route, what it offers for
// reaching it from away ("anywhere.hosts", asked while the page is on screen), another address
// to add, and unpairing. Its notice is what the last address added came to. Texts with the
// computer word read it when they are asked for.
class ConnectionSettingsModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString computerWord READ computerWord NOTIFY changed)
    Q_PROPERTY(QString macName READ macName NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool showsRoute READ showsRoute NOTIFY changed)
    Q_PROPERTY(QString routeText READ routeText NOTIFY changed)
    Q_PROPERTY(QString tailscaleText READ tailscaleText NOTIFY changed)
    Q_PROPERTY(QString relayText READ relayText NOTIFY changed)
    Q_PROPERTY(QString awayScreenText READ awayScreenText NOTIFY changed)
    Q_PROPERTY(QString awayFooter READ awayFooter NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString unpairTitle READ unpairTitle NOTIFY changed)
    Q_PROPERTY(QString unpairMessage READ unpairMessage NOTIFY changed)
    Q_PROPERTY(QString newAddress READ newAddress WRITE setNewAddress NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)

public:
    // The ending of the overlay network's host names (Tailscale's MagicDNS).
    static inline const QString overlaySuffix = QStringLiteral(".ts.net");
    static inline const QString added = QStringLiteral("Added. Kestrel answered at that address.");
    static inline const QString notAdded = QStringLiteral("Kestrel didn't answer at that address, so it wasn't added.");

    static QString statusText(LinkClient::Reach reach);
    // "Away relay", "Tailscale (host)" or "Home network (host)".
    static QString route(const QString &host);

    explicit ConnectionSettingsModel(QObject *parent = nullptr);
    ~ConnectionSettingsModel() override;

    QString computerWord() const;
    QString macName() const;
    QString statusText() const;
    bool showsRoute() const;
    QString routeText() const;
    QString tailscaleText() const;
    QString relayText() const;
    QString awayScreenText() const;
    QString awayFooter() const;
    QString placeholder() const;
    QString unpairTitle() const;
    QString unpairMessage() const;
    QString newAddress() const { return m_newAddress; }
    void setNewAddress(const QString &text);
    bool canAdd() const;
    bool adding() const { return m_adding; }

    // How long the away information may take, in seconds.
    double giveUp() const { return m_giveUp; }
    void setGiveUp(double seconds) { m_giveUp = seconds; }

    // Probes the typed address; the probe finishes even when the page has gone, and the task with it.
    QCoro::Task<void> addAddress();
    Q_INVOKABLE void add();
    Q_INVOKABLE void unpair();

signals:
    void changed();

protected:
    // The away information is asked each time the page comes on screen, and the call is
    // cancelled when it goes.
    void appeared() override;
    void disappeared() override;

private:
    QCoro::Task<void> loadAnywhere(CancelToken cancel);
    static QCoro::Task<void> probe(QPointer<ConnectionSettingsModel> page, QString text);
    void stopLoading();

    QPointer<LinkClient> m_client;
    std::optional<AnywhereDTO> m_anywhere;
    QString m_newAddress;
    bool m_adding = false;
    std::optional<CancelToken> m_loading;
    double m_giveUp = 10;
};
