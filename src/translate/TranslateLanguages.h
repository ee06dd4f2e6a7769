#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The translator's two languages, stored settings that the page and each of its tabs read: the
// source, which may be "auto" (detected), and the target, which may not. A stored value that is
// not a language code counts as none stored.
class TranslateLanguages : public QObject
{
    Q_OBJECT

public:
    static inline const QString fromKey = QStringLiteral("translate.from");
    static inline const QString toKey = QStringLiteral("translate.to");
    static inline const QString detect = QStringLiteral("auto");

    explicit TranslateLanguages(QObject *parent = nullptr);

    QString from() const { return m_from; }
    void setFrom(const QString &code);
    QString to() const { return m_to; }
    // "auto" is refused.
    void setTo(const QString &code);
    // The source to ask for: nothing while it is detected.
    std::optional<QString> source() const;
    // The language the user speaks: "en" stands for a source that is detected.
    QString spokenFrom() const { return m_from == detect ? QStringLiteral("en") : m_from; }

signals:
    // Either language, once for each that changed.
    void changed();

private:
    QString m_from;
    QString m_to;
};
