#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "wire/HubRecords.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The away mode page: whether the computer is at home or away, and the one action that locks it
// into Away mode once the user has confirmed. The computer alone decides the state and how it is
// left; the page only shows the newest record. The action runs to its end even when the page has
// gone; its reply is then dropped.
class TapInScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasRecord READ hasRecord NOTIFY changed)
    Q_PROPERTY(bool away READ isAway NOTIFY changed)
    Q_PROPERTY(QString stateWord READ stateWord NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    // The KitPalette colour of the state: "ember" away, "good" at home.
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    // The confirmation is shown.
    Q_PROPERTY(bool confirm READ isConfirming NOTIFY confirmChanged)
    // Texts naming the computer, read each time.
    Q_PROPERTY(QString lockText READ lockText NOTIFY namesChanged)
    Q_PROPERTY(QString question READ question NOTIFY namesChanged)
    Q_PROPERTY(QString note READ note NOTIFY namesChanged)

public:
    static constexpr double interval = 5;
    static constexpr double timeout = 12;
    static constexpr double actionTimeout = 20;

    explicit TapInScreenModel(QObject *parent = nullptr);
    ~TapInScreenModel() override;

    Feed<TapInDTO> &feed() { return *m_feed; }
    bool hasRecord() const { return m_feed->value().has_value(); }
    bool isAway() const { return hasRecord() && m_feed->value()->away; }
    QString stateWord() const;
    QString symbol() const;
    QString accent() const;
    QString detail() const;
    bool isConfirming() const { return m_confirm; }
    static QString lockText();
    static QString question();
    static QString note();

    // The lock button: asks first. Only while a record says the computer is at home.
    Q_INVOKABLE void askToLock();
    // "Lock it": a success tap, then "tapin.leave".
    Q_INVOKABLE void lock();
    // The confirmation closed, by "Cancel" or otherwise.
    Q_INVOKABLE void dismiss();

signals:
    void changed();
    void confirmChanged();
    void namesChanged();

private:
    void setConfirm(bool confirm);

    std::shared_ptr<Feed<TapInDTO>> m_feed;
    bool m_confirm = false;
};
