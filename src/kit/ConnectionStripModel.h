#pragma once

#include "client/LinkClient.h"
#include "kit/Palette.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The warning a screen shows in place while the computer cannot be reached or no longer accepts
// this phone; nothing at all while the connection is fine or not yet known.
class ConnectionStripModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The computer's name is in it: shown as plain text.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)

public:
    struct Content
    {
        QString message;
        QString symbol;
        ColorPair color;
    };

    // What the strip says for `reach`, naming the computer `macName`; nothing for unknown and
    // connected.
    static std::optional<Content> content(LinkClient::Reach reach, const QString &macName);

    explicit ConnectionStripModel(QObject *parent = nullptr);

    bool shown() const { return m_content.has_value(); }
    QString message() const { return m_content ? m_content->message : QString(); }
    QString symbol() const { return m_content ? m_content->symbol : QString(); }
    QColor color() const { return m_content ? Palette::pick(m_content->color) : QColor(); }

signals:
    void changed();

private:
    void update();

    QPointer<LinkClient> m_client;
    std::optional<Content> m_content;
};
