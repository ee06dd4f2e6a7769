#pragma once

#include "client/ScreenModel.h"
#include "parcels/CarrierGuess.h"
#include "parcels/ParcelsScreenModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The add-parcel sheet: the number as typed, its guessed or picked carrier, and the add through
// the list's call. The add outlives the sheet: a sheet closed while it runs still lets its answer
// reach the list.
class AddParcelSheetModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ParcelsScreenModel *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool carrierShown READ carrierShown NOTIFY changed)
    Q_PROPERTY(QString carrierLabel READ carrierLabel NOTIFY changed)
    Q_PROPERTY(QString carrierName READ carrierName NOTIFY changed)
    Q_PROPERTY(QString carrierMark READ carrierMark NOTIFY changed)
    Q_PROPERTY(QColor carrierColor READ carrierColor NOTIFY changed)
    Q_PROPERTY(QString carrierId READ carrierId NOTIFY changed)
    Q_PROPERTY(QString origin READ origin NOTIFY changed)
    // The other candidates as {id, name}, at most 4; and every carrier, for the "Other…" menu.
    Q_PROPERTY(QVariantList others READ others NOTIFY changed)
    Q_PROPERTY(QVariantList carriers READ carriers CONSTANT)

public:
    static constexpr int minimumLength = 6;
    static constexpr int mostOthers = 4;

    explicit AddParcelSheetModel(QObject *parent = nullptr);

    ParcelsScreenModel *list() const { return m_list; }
    void setList(ParcelsScreenModel *list);
    QString number() const { return m_number; }
    // Any edit drops the carrier picked by hand.
    void setNumber(const QString &number);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool busy() const { return m_busy; }
    bool canAdd() const { return carrierShown(); }
    bool carrierShown() const { return CarrierGuess::characters(CarrierGuess::clean(m_number)) >= minimumLength; }
    QString carrierLabel() const;
    QString carrierName() const { return shown().name; }
    QString carrierMark() const { return shown().mark; }
    QColor carrierColor() const { return QColor::fromRgb(shown().color); }
    // The carrier sent with the add.
    QString carrierId() const { return shown().id; }
    QString origin() const { return CarrierGuess::origin(m_number).value_or(QString()); }
    QVariantList others() const;
    QVariantList carriers() const;

    Q_INVOKABLE void pick(const QString &id);
    // The clipboard's text, trimmed, becomes the number; nothing happens without one.
    Q_INVOKABLE void paste();
    // Sends the number as typed, the title and the carrier; `added` follows a success.
    Q_INVOKABLE void add();

signals:
    void listChanged();
    void changed();
    void added();

private:
    CarrierGuess::Carrier shown() const;
    QCoro::Task<void> adding(QString number, QString title, QString carrier);

    QPointer<ParcelsScreenModel> m_list;
    QString m_number;
    QString m_title;
    std::optional<QString> m_picked;
    bool m_busy = false;
};
