#pragma once

#include "platform/Shared.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The program's one speech output, held for the whole run and shared with every screen. It
// speaks nothing yet; it keeps the switch for reading replies aloud, stored under
// "speakReplies" (true while nothing is stored) on every assignment. Made on first use.
class Speaker : public QObject, public platform::Shared<Speaker, Speaker>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool speakReplies READ speakReplies WRITE setSpeakReplies NOTIFY speakRepliesChanged)

public:
    static inline const QString speakRepliesKey = QStringLiteral("speakReplies");

    static Speaker *create(QQmlEngine *, QJSEngine *);

    bool speakReplies() const { return m_speakReplies; }
    void setSpeakReplies(bool on);

signals:
    void speakRepliesChanged();

private:
    friend class platform::Shared<Speaker, Speaker>;
    friend struct SpeakerTestAccess; // tests make fresh speakers to check the first read
    Speaker();

    bool m_speakReplies = true;
};
