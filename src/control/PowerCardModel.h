#pragma once

#include "client/ScreenModel.h"
#include "control/MacPerform.h"
#include "control/MacScreenTexts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class WakeCardModel;

// The computer tab's power card: sleep, restart, shut down and empty the trash, each confirmed
// in a dialog before it is sent, and a footnote on waking the computer again.
class PowerCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The computer tab's model makes its power card.")
    Q_PROPERTY(QString emptyTrashText READ emptyTrashText NOTIFY changed)
    // Empty while nothing is known about waking.
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    // The action awaiting confirmation ("mac.do" text), empty for none, and the dialog's texts.
    Q_PROPERTY(QString pending READ pendingText NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingDetail READ pendingDetail NOTIFY pendingChanged)
    Q_PROPERTY(QString pendingConfirmation READ pendingConfirmation NOTIFY pendingChanged)

public:
    PowerCardModel(const WakeCardModel &wake, MacPerform perform, QObject *parent = nullptr);

    QString emptyTrashText() const;
    QString footnote() const;
    std::optional<MacScreen::PowerAction> pending() const { return m_pending; }

    // Opens the confirmation of the action named by its "mac.do" text; any other text does nothing.
    Q_INVOKABLE void ask(const QString &raw);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

signals:
    void changed();
    // A new pending action, or a new computer word for the dialog's texts.
    void pendingChanged();

private:
    void setPending(std::optional<MacScreen::PowerAction> action);
    QString pendingText() const { return m_pending ? MacScreen::rawValue(*m_pending) : QString(); }
    QString pendingTitle() const;
    QString pendingDetail() const;
    QString pendingConfirmation() const;

    const WakeCardModel &m_wake;
    MacPerform m_perform;
    std::optional<MacScreen::PowerAction> m_pending;
};
