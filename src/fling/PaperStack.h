#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace fling {

// Where a thrown paper stack stands and how it goes there (Toss's send card and the share sheet):
// its lift (points, up is negative), whether it is flying off, and the motion the view animates
// its next move with.
class PaperStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's model holds its paper stack.")
    Q_PROPERTY(qreal lift READ lift NOTIFY stackChanged)
    Q_PROPERTY(bool flying READ isFlying NOTIFY stackChanged)
    Q_PROPERTY(Motion motion READ motion NOTIFY motionChanged)

public:
    // How the stack goes to a new lift: with the finger, springing back, or flying off (ease-in).
    enum class Motion { Follow, Spring, Fly };
    Q_ENUM(Motion)

    using QObject::QObject;

    qreal lift() const { return m_lift; }
    bool isFlying() const { return m_flying; }
    Motion motion() const { return m_motion; }

    // The stack to `lift`, flying or not, by `motion`.
    void move(Motion motion, qreal lift, bool flying);

signals:
    // Before the lift it applies to, so the view picks its animation first.
    void motionChanged();
    void stackChanged();

private:
    qreal m_lift = 0;
    bool m_flying = false;
    Motion m_motion = Motion::Follow;
};

} // namespace fling
