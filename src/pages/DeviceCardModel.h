#pragma once

#include "pages/HomeKind.h"

#include "client/ScreenModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One device's card on the smart-home page: its kind's symbol and controls, and the slider's
// level, which is the card's own. The level is taken from the device once, when the card first
// comes on view, and from then on only the user changes it, so later boards leave it alone.
class DeviceCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    // The device's `level`, null when it reports none.
    Q_PROPERTY(QVariant deviceLevel READ deviceLevel WRITE setDeviceLevel NOTIFY deviceLevelChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY kindChanged)
    // The buttons in their order, each {title, action}.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY kindChanged)
    Q_PROPERTY(bool hasSlider READ hasSlider NOTIFY kindChanged)
    Q_PROPERTY(QString sliderLabel READ sliderLabel NOTIFY kindChanged)
    Q_PROPERTY(double from READ from NOTIFY kindChanged)
    Q_PROPERTY(double to READ to NOTIFY kindChanged)
    // The light colours, each {name, color}; empty for other kinds.
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY kindChanged)
    // Below 0 until taken from the device.
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY levelChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY levelChanged)

public:
    explicit DeviceCardModel(QObject *parent = nullptr);

    const QString &kind() const { return m_kind; }
    void setKind(const QString &kind);
    QVariant deviceLevel() const { return m_deviceLevel; }
    void setDeviceLevel(const QVariant &level);
    QString symbol() const { return m_look.symbol; }
    QVariantList buttons() const;
    bool hasSlider() const { return m_look.slider.has_value(); }
    QString sliderLabel() const { return hasSlider() ? m_look.slider->label : QString(); }
    double from() const { return hasSlider() ? m_look.slider->from : 0; }
    double to() const { return hasSlider() ? m_look.slider->to : 0; }
    QVariantList swatches() const;
    double level() const { return m_level; }
    void setLevel(double level);
    // The level within the slider's range.
    double sliderValue() const;
    // The whole part of the level, never below the range, with the unit ("22°", "120%"); "–"
    // for a level beyond 64 bits.
    QString valueText() const;

signals:
    void kindChanged();
    void deviceLevelChanged();
    void levelChanged();

protected:
    // The card came on view: a level not taken yet becomes the device's, or the kind's default.
    void appeared() override;

private:
    QString m_kind;
    HomeKind m_look = HomeKind::of(QString());
    QVariant m_deviceLevel;
    double m_level = -1;
};
