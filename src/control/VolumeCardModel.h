#pragma once

#include "client/Feed.h"
#include "client/ScreenModel.h"
#include "control/MacPerform.h"
#include "wire/ComputerRecords.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The computer tab's volume card: the slider, which follows the computer's volume except while
// the user holds it, and the mute and unmute buttons.
class VolumeCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its volume card.")
    // The slider's position, 0 to 100.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    // The card's trailing text: the position rounded.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool dragging READ isDragging NOTIFY changed)

public:
    static constexpr double timeout = 20;

    VolumeCardModel(Feed<MacDTO> &feed, MacPerform perform, QObject *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    QString text() const;
    bool isDragging() const { return m_dragging; }

    Q_INVOKABLE void mute();
    Q_INVOKABLE void unmute();
    Q_INVOKABLE void beginDrag();
    // Sends the slider's rounded position, also when it did not change.
    Q_INVOKABLE void release();

signals:
    void changed();
    // A volume change the computer refused or never answered, as the user reads it.
    void failed(const QString &text);

private:
    static QCoro::Task<void> send(QPointer<VolumeCardModel> self, qint64 value);

    void follow(const std::optional<MacDTO> &record);
    void setDragging(bool dragging);

    Feed<MacDTO> &m_feed;
    MacPerform m_perform;
    std::optional<qint64> m_reported;
    double m_value = 50;
    bool m_dragging = false;
};
