#pragma once

#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "fling/PaperStack.h"
#include "fling/ThrowDrag.h"
#include "fling/TossMotion.h"
#include "platform/SteadyClock.h"
#include "toss/TossPapers.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class TossSender;

// The send card of the Toss page over the shared sender: its papers and texts, the drag and the
// toss that starts an upload, the wrist toss, and the three sources.
class TossSendCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Toss screen's model makes its send card.")
    Q_PROPERTY(KeyedListModel *papers READ papers CONSTANT)
    Q_PROPERTY(int pickCount READ pickCount NOTIFY changed)
    Q_PROPERTY(bool sending READ isSending NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool clearShown READ clearShown NOTIFY changed)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString toTitle READ toTitle NOTIFY changed)
    Q_PROPERTY(fling::PaperStack *stack READ stack CONSTANT)
    Q_PROPERTY(qreal stackScale READ stackScale NOTIFY stackScaleChanged)
    Q_PROPERTY(bool wristToss READ wristToss WRITE setWristToss NOTIFY wristTossChanged)
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QStringList photoFilters READ photoFilters CONSTANT)

public:
    using Motion = fling::PaperStack::Motion;

    static inline const QString wristKey = QStringLiteral("toss.wrist");
    // Past 10 points a drag begins; the stack follows a finger 20 points down.
    static constexpr fling::ThrowDrag::Rules dragRules{10, 20, -110, -320};
    static constexpr double flyLift = -700;
    static constexpr std::chrono::milliseconds flight{300}; // from the toss to the send

    explicit TossSendCardModel(platform::MotionSource &motion, QObject *parent = nullptr);
    // The drag's and the wrist's clock, and the wait of a toss's flight.
    void setClock(platform::SteadyClock clock);

    // Whether a drag released at `translation` points, moving at `velocity` points a second
    // (both vertical, negative up), tosses.
    static bool tosses(double translation, double velocity);

    TossPapers *papers() const { return m_papers; }
    int pickCount() const;
    bool isSending() const;
    bool isLoading() const;
    QString status() const;
    bool clearShown() const;
    QString sendLabel() const;
    QString hint() const;
    QString toTitle() const;
    fling::PaperStack *stack() { return &m_stack; }
    // The stack shrinks a little as it is dragged, and more as it flies.
    qreal stackScale() const;
    bool wristToss() const { return m_wristToss; }
    void setWristToss(bool on);
    bool isWatchingWrist() const { return m_wrist.isRunning(); }
    QUrl picturesFolder() const;
    QStringList photoFilters() const;

    // A drag on the stack, its translation from where the finger went down.
    Q_INVOKABLE void dragMoved(qreal dx, qreal dy);
    Q_INVOKABLE void dragEnded(qreal dx, qreal dy);
    // The drag was taken away (the window lost the finger): the stack springs back.
    Q_INVOKABLE void dragCancelled();
    // Throws the stack up and sends the picks a moment later; false when refused (no picks, or
    // an upload runs).
    Q_INVOKABLE bool toss();
    Q_INVOKABLE void clear();
    // The Link source: the clipboard's first URL, else its text, as a link pick.
    Q_INVOKABLE void pasteLink();
    Q_INVOKABLE void addPhotos(const QList<QUrl> &files);
    Q_INVOKABLE void addFiles(const QList<QUrl> &files);

signals:
    void changed();
    void stackScaleChanged();
    void wristTossChanged();

protected:
    // The page is on screen: the wrist toss is watched while it is and the setting is on.
    void appeared() override { watchWrist(); }
    void disappeared() override { watchWrist(); }

private:
    static QCoro::Task<void> settleAndSend(QPointer<TossSendCardModel> self, Sleeper sleeper);
    void watchWrist();

    TossSender &m_sender;
    fling::ThrowDrag m_drag{dragRules};
    TossMotion m_wrist;
    TossPapers *m_papers;
    fling::PaperStack m_stack;
    bool m_wristToss = true;
};
