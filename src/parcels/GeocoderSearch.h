#pragma once

#include "cancel/CancelToken.h"
#include "parcels/PlaceSearch.h"
#include "platform/SteadyClock.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class HttpSession;

// Place search through a Nominatim-compatible geocoder: one request at a time and at most one a
// second, each asking for the first address of the text as written, with the program's own
// User-Agent, and each given up 20 s after it was sent, however its answer trickles in. The geocoder's address is the
// "parcels.geocoder" setting, else OpenStreetMap's.
class GeocoderSearch final : public QObject, public PlaceSearch
{
    Q_OBJECT

public:
    static constexpr char defaultAddress[] = "https://nominatim.openstreetmap.org/search";
    static constexpr char settingKey[] = "parcels.geocoder";
    static constexpr double timeout = 20;
    // A reply of more than this is no answer of a search for one address.
    static constexpr qsizetype replyCap = 256 * 1024;

    explicit GeocoderSearch(QObject *parent = nullptr);
    ~GeocoderSearch() override;

    QCoro::Task<std::optional<Coordinate>> find(QString text) override;
    // Waits between requests and for a request's deadline: sleepFor unless a test sets another.
    void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    // What the spacing between requests is measured on: steadySeconds unless a test sets another.
    void setClock(platform::SteadyClock clock) { m_clock = std::move(clock); }

    // How the map's requests name the program, as the geocoder's and the tile servers' usage
    // policies ask.
    static QByteArray userAgent();
    // The request for `text` at `address`.
    static QUrl requestUrl(const QUrl &address, const QString &text);
    // The coordinate of the first result of a reply, when it is one that lies on the earth.
    static std::optional<Coordinate> firstResult(const QByteArray &reply);

signals:
    void turnEnded();

private:
    QCoro::Task<std::optional<Coordinate>> ask(QString text);

    std::shared_ptr<HttpSession> m_session;
    Sleeper m_sleeper = sleepFor;
    platform::SteadyClock m_clock = platform::steadySeconds;
    bool m_asking = false;
    double m_lastStart = -1e9;
    CancelToken m_life;
};
