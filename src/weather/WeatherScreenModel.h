#pragma once

#include "cancel/CancelToken.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "weather/TempCompare.h"
#include "weather/WeatherText.h"
#include "wire/WeatherRecords.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The weather page: the forecast of the chosen place, fetched from the computer when the page
// comes on view, when the place changes, on a pull and on "Try again"; nothing polls. A load
// that fails keeps a forecast already shown. The advice card's choices live here too: Today or
// Tomorrow for the life of the page, felt highs and the threshold as stored settings.
class WeatherScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasForecast READ hasForecast NOTIFY forecastChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int placeIndex READ placeIndex WRITE choosePlace NOTIFY placeIndexChanged)
    Q_PROPERTY(QStringList places READ places NOTIFY forecastChanged)
    // The place control: a segment per place while there are at most `segmentedPlaces`
    // (`segmentPlaces`, else empty); past that one button that opens the list of the places
    // (`placeList`, rows {name}), showing the chosen one (`chosenPlace`, empty beyond the end).
    Q_PROPERTY(int placeCount READ placeCount NOTIFY forecastChanged)
    Q_PROPERTY(bool manyPlaces READ manyPlaces NOTIFY forecastChanged)
    Q_PROPERTY(QStringList segmentPlaces READ segmentPlaces NOTIFY forecastChanged)
    Q_PROPERTY(KeyedListModel *placeList READ placeList CONSTANT)
    Q_PROPERTY(QString chosenPlace READ chosenPlace NOTIFY chosenPlaceChanged)
    // The top card.
    Q_PROPERTY(QString place READ place NOTIFY forecastChanged)
    Q_PROPERTY(QString heroSymbol READ heroSymbol NOTIFY forecastChanged)
    Q_PROPERTY(QString temperature READ temperature NOTIFY forecastChanged)
    Q_PROPERTY(QString conditions READ conditions NOTIFY forecastChanged)
    Q_PROPERTY(QString highLow READ highLow NOTIFY forecastChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY forecastChanged)
    Q_PROPERTY(QColor heroTop READ heroTop NOTIFY forecastChanged)
    Q_PROPERTY(QColor heroBottom READ heroBottom NOTIFY forecastChanged)
    // The notice of rain soon, undefined when there is none.
    Q_PROPERTY(QVariant rainSoon READ rainSoon NOTIFY forecastChanged)
    Q_PROPERTY(KeyedListModel *hours READ hours CONSTANT)
    Q_PROPERTY(KeyedListModel *days READ days CONSTANT)
    Q_PROPERTY(KeyedListModel *tiles READ tiles CONSTANT)
    // The advice card, worked out afresh on every read ("weather.threshold" among its inputs).
    Q_PROPERTY(bool tomorrow READ tomorrow WRITE setTomorrow NOTIFY adviceChanged)
    Q_PROPERTY(bool useFeels READ useFeels WRITE setUseFeels NOTIFY adviceChanged)
    Q_PROPERTY(QString way READ way NOTIFY adviceChanged)
    Q_PROPERTY(QString waySymbol READ waySymbol NOTIFY adviceChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY adviceChanged)
    Q_PROPERTY(QString difference READ difference NOTIFY adviceChanged)
    Q_PROPERTY(QString sentence READ sentence NOTIFY adviceChanged)

public:
    static constexpr double timeout = 100;
    // The second try after the computer said it is still gathering the forecast.
    static constexpr double retryTimeout = 30;
    static constexpr double defaultThreshold = 2;
    // The most places shown as segments: more would not read at a phone's width.
    static constexpr int segmentedPlaces = 4;
    // A horizontal swipe on the advice card further than this turns to Tomorrow (left) or Today.
    static constexpr double swipeDistance = 40;

    // One "weather.get" with its parameters and time-out. Tests record what is asked through it.
    using Call = std::function<QCoro::Task<ForecastDTO>(JSONObject params, double seconds, CancelToken cancel)>;

    explicit WeatherScreenModel(QObject *parent = nullptr);
    ~WeatherScreenModel() override;

    void setCall(Call call) { m_call = std::move(call); }

    // Fetches the forecast of the chosen place; loads may overlap, and the last to return wins.
    Q_INVOKABLE void load();
    // Stores the place and loads it, ending every load of the place before.
    void choosePlace(int index);
    // The end of a drag across the advice card, `dx` points to the right.
    Q_INVOKABLE void swipe(double dx);
    // The range bar of a day with the shares `from` to `to` in a track of `width`.
    Q_INVOKABLE double barOffset(double from, double width) const;
    Q_INVOKABLE double barWidth(double from, double to, double width) const;

    const std::optional<ForecastDTO> &forecast() const { return m_forecast; }
    bool hasForecast() const { return m_forecast.has_value(); }
    bool loading() const { return m_running > 0; }
    int placeIndex() const { return m_placeIndex; }
    QStringList places() const;
    int placeCount() const { return m_forecast ? int(m_forecast->places.size()) : 0; }
    bool manyPlaces() const { return placeCount() > segmentedPlaces; }
    QStringList segmentPlaces() const;
    KeyedListModel *placeList() const { return m_places; }
    QString chosenPlace() const;
    QString place() const;
    QString heroSymbol() const;
    QString temperature() const;
    QString conditions() const;
    QString highLow() const;
    QString summary() const;
    QColor heroTop() const;
    QColor heroBottom() const;
    QVariant rainSoon() const;
    KeyedListModel *hours() const { return m_hours; }
    KeyedListModel *days() const { return m_days; }
    KeyedListModel *tiles() const { return m_tiles; }

    bool tomorrow() const { return m_tomorrow; }
    void setTomorrow(bool on);
    bool useFeels() const;
    void setUseFeels(bool on);
    // "weather.threshold", else 2; written by nothing here.
    static double threshold();
    TempCompare::Advice advice() const;
    QString way() const { return TempCompare::name(advice().way); }
    QString waySymbol() const { return TempCompare::symbol(advice().way); }
    QString headline() const { return advice().headline; }
    QString difference() const { return advice().difference; }
    QString sentence() const { return advice().sentence; }

signals:
    void forecastChanged();
    void loadingChanged();
    void placeIndexChanged();
    void chosenPlaceChanged();
    void adviceChanged();

protected:
    // Every time the page comes on screen, a load.
    void appeared() override { load(); }

private:
    QCoro::Task<void> fetch(CancelToken cancel);
    // One call for the place chosen now.
    QCoro::Task<CallOutcome<ForecastDTO>> attempt(double seconds, CancelToken cancel);
    void show(CallOutcome<ForecastDTO> attempt);
    void setRunning(int running);

    Call m_call;
    int m_placeIndex = 0;
    std::optional<ForecastDTO> m_forecast;
    bool m_tomorrow = false;
    int m_running = 0;
    CancelToken m_loads; // every load of the chosen place
    KeyedRows<WeatherText::HourRow, double> *m_hours;
    KeyedRows<WeatherText::DayRow, double> *m_days;
    KeyedRows<WeatherText::Tile, QString> *m_tiles;
    KeyedRows<QString, QString> *m_places;
};
