#pragma once

#include "client/ScreenModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The trackpad page: the touch pad with its buttons and typing row, or the motion pointer, after
// the stored "pad.mode". While the page is shown the computer's screen does not go idle; when it
// goes away, releases a failure left over are sent, so nothing stays held. Every failure shows
// as the shared sender's problem. Main thread only.
class TrackpadScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // "touch" or "motion" as stored; any other text shows the touch pad.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool motion READ isMotion NOTIFY modeChanged)
    // The mode control's entry: 0 touch, 1 motion, -1 for a stored text that is neither.
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY modeChanged)
    Q_PROPERTY(int fingers READ fingers WRITE setFingers NOTIFY fingersChanged)
    Q_PROPERTY(QString hintTitle READ hintTitle NOTIFY fingersChanged)
    Q_PROPERTY(QString hintSymbol READ hintSymbol NOTIFY fingersChanged)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY namesChanged)

public:
    static inline const QString modeKey = QStringLiteral("pad.mode");

    // Reads the stored mode.
    explicit TrackpadScreenModel(QObject *parent = nullptr);
    // A page still shown lets go, like one that leaves.
    ~TrackpadScreenModel() override;

    const QString &mode() const { return m_mode; }
    // Stores it at once.
    void setMode(const QString &mode);
    bool isMotion() const { return m_mode == u"motion"; }
    int modeIndex() const;
    int fingers() const { return m_fingers; }
    void setFingers(int fingers);
    QString hintTitle() const;
    QString hintSymbol() const;
    static QString placeholder();

    // One of the big buttons: a light haptic, then one click of `button`.
    Q_INVOKABLE void clickButton(const QString &button);
    // The typing field's submit: `text` is typed, then Return pressed, even after an empty text
    // or a failure. Returns at once; the view has already cleared the field.
    Q_INVOKABLE void submit(const QString &text);
    Q_INVOKABLE void deleteBackward();

signals:
    void namesChanged();
    void modeChanged();
    void fingersChanged();

protected:
    void appeared() override;
    void disappeared() override;

private:
    static QCoro::Task<void> typeThenReturn(QString text);
    void leave();

    QString m_mode;
    int m_fingers = 0;
};
