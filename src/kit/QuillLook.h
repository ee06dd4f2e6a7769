#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The assistant persona's look: its cyan and the one-time switch of a fresh installation to it.
class QuillLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor cyan READ cyanValue CONSTANT)

public:
    using QObject::QObject;

    static inline const QString appliedKey = QStringLiteral("look.quillApplied");

    // sRGB (79, 216, 245), opacity 1.
    static QColor cyan();

    // Once per installation: marks the look applied, then switches to the "quill" background and
    // the "cyan" accent. Later choices of the user stand, because the flag is never cleared.
    Q_INVOKABLE static void applyOnce();

private:
    QColor cyanValue() const { return cyan(); }
};
