#pragma once

#include "ShareModel.h"
#include "cancel/CancelToken.h"
#include "client/ScreenModel.h"
#include "fling/PaperStack.h"
#include "fling/ThrowDrag.h"
#include "fling/TossMotion.h"
#include "platform/MotionSource.h"
#include "platform/SteadyClock.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

// What the share sheet draws and how it throws: the texts of each stage, the paper stack (at most
// four cards, their sizes from the thumbnails' aspect), the drag that throws it, the throw itself
// and the wrist toss. The view only lays out what it reads here.
class PitchboxScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the program")
    Q_PROPERTY(ShareModel *model READ model CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)
    Q_PROPERTY(QString sentLine READ sentLine NOTIFY textsChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY textsChanged)
    Q_PROPERTY(int badge READ badge NOTIFY textsChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(fling::PaperStack *stack READ stack CONSTANT)

public:
    using Motion = fling::PaperStack::Motion;

    static constexpr int shownCards = 4;
    static constexpr qreal throwLift = -700;
    // A drag begins at once; the stack follows the finger 20 points down.
    static constexpr fling::ThrowDrag::Rules dragRules{0, 20, -90, -260};
    static constexpr std::chrono::milliseconds flight{300}; // the thrown stack's flight before sending

    // A card's size from its thumbnail's (none, or an empty one: a plain card).
    static QSizeF cardSize(QSizeF thumb);
    // The turn (degrees, clockwise) and offset of card `index` from the stack's centre.
    static qreal cardAngle(int index) { return 3.5 * index - 4; }
    static QPointF cardOffset(int index) { return {4.0 * index, 7.0 * index}; }

    // `model` and `motion` must outlive the view model.
    PitchboxScreenModel(ShareModel &model, platform::MotionSource &motion, QObject *parent = nullptr);
    ~PitchboxScreenModel() override;

    ShareModel *model() const { return m_model; }
    QString subtitle() const;
    QString sentLine() const;
    QString sendLabel() const;
    // The count shown on the stack; 0 for none (fewer than two picks).
    int badge() const;
    // The first picks' cards, the first on top: key, width, height, angle, x, y, z, hasFace,
    // symbol, text and video.
    QVariantList cards() const;
    // The picture of card `index`: its pick's thumbnail, a null image without one.
    Q_INVOKABLE QImage face(int index) const;
    fling::PaperStack *stack() { return &m_stack; }

    // The drag of the stack area, by its vertical translation (up is negative).
    Q_INVOKABLE void dragMoved(qreal dy);
    Q_INVOKABLE void dragEnded(qreal dy);
    // Throws the stack and, after its flight, sends; nothing unless the model can send.
    Q_INVOKABLE void toss();

    void setClock(platform::SteadyClock clock);
    const TossMotion &wrist() const { return m_wrist; }

signals:
    void textsChanged();
    void cardsChanged();

protected:
    // The wrist toss runs while the sheet is shown.
    void appeared() override;
    void disappeared() override;

private:
    static QCoro::Task<void> flyAndSend(QPointer<PitchboxScreenModel> self, Sleeper sleeper, CancelToken life);

    QPointer<ShareModel> m_model;
    TossMotion m_wrist;
    fling::ThrowDrag m_drag{dragRules};
    fling::PaperStack m_stack;
};
