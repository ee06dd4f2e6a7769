#pragma once

#include "kit/Screens.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class LinkClient;

// The settings screen's tab strip: six tabs in a fixed order, starting at "general" each time a
// screen is made, never stored. Titles and the computer tab's symbol are read from the stored
// words whenever they are asked for; a tab named as a screen is (the assistant's title, the
// computer's symbol) takes it from the screen table.
class SettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // One entry per tab, in the order of `tabs`.
    Q_PROPERTY(QVariantList entries READ entryMaps NOTIFY namesChanged)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    // The view of the chosen tab.
    Q_PROPERTY(QUrl view READ view NOTIFY tabChanged)

public:
    explicit SettingsModel(QObject *parent = nullptr);

    static QStringList tabs();
    static QString title(const QString &tab);
    static QString symbol(const QString &tab);
    static QUrl view(const QString &tab);

    static QList<ScreenEntry> entries();
    QString tab() const { return m_tab; }
    QUrl view() const { return view(m_tab); }

    // A light impact, then `tab` is the chosen one (nothing else happens when it already was).
    Q_INVOKABLE void choose(const QString &tab);

signals:
    void tabChanged();
    void namesChanged();

private:
    static QVariantList entryMaps() { return toMaps(entries()); }

    QString m_tab = QStringLiteral("general");
};

// The General tab: the user's name and the persona look, over the shared look.
class GeneralSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // On exactly while the background is "quill".
    Q_PROPERTY(bool quillLook READ quillLook WRITE setQuillLook NOTIFY changed)
    Q_PROPERTY(QString nameNote READ nameNote NOTIFY changed)
    Q_PROPERTY(QString quillFooter READ quillFooter NOTIFY changed)

public:
    explicit GeneralSettingsModel(QObject *parent = nullptr);

    QString name() const;
    // Stores the whole text, an empty one too.
    void setName(const QString &name);
    bool quillLook() const;
    // On: background "quill", then accent "cyan". Off: background "system", accent kept.
    void setQuillLook(bool on);
    QString nameNote() const;
    QString quillFooter() const;

signals:
    void changed();
};

// The assistant's tab: the speaking switch on the shared speaker, and the assistant's name.
class QuillSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool speakReplies READ speakReplies WRITE setSpeakReplies NOTIFY changed)
    Q_PROPERTY(QString speakFooter READ speakFooter NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString nameFooter READ nameFooter NOTIFY changed)

public:
    explicit QuillSettingsModel(QObject *parent = nullptr);

    bool speakReplies() const;
    void setSpeakReplies(bool on);
    QString speakFooter() const;
    QString name() const;
    QString nameFooter() const;

signals:
    void changed();
};

// The Data tab: whether health data flows, over the shared health sync.
class DataSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString health READ health NOTIFY changed)
    // Empty while there is no failure to show.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // When the computer last took steps and sleep, in words as it was read; "Not yet" before that.
    Q_PROPERTY(QString lastSync READ lastSync NOTIFY changed)
    // What the last accepted push sent; empty before the first.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    explicit DataSettingsModel(QObject *parent = nullptr);

    QString health() const;
    QString problem() const;
    QString lastSync() const;
    QString summary() const;
    QString footer() const;

signals:
    void changed();
};

// The Updates tab: the program's version and build, an en dash for an entry that is no text.
class UpdateSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString build READ build CONSTANT)
    Q_PROPERTY(QString footer READ footer NOTIFY footerChanged)

public:
    // The entries compiled into the program.
    explicit UpdateSettingsModel(QObject *parent = nullptr);

    QString version() const { return m_version; }
    QString build() const { return m_build; }
    QString footer() const;

signals:
    void footerChanged();

protected:
    UpdateSettingsModel(const QVariant &version, const QVariant &build, QObject *parent = nullptr);

private:
    QString m_version;
    QString m_build;
};

// The More screen's connection row: the computer's name, its kind's symbol and the status, live.
class MoreModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString macName READ macName NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString footer READ footer CONSTANT)

public:
    static QString footer()
    {
        return QStringLiteral("Works at home and away: through Tailscale or the away relay when you're not on the same "
                              "Wi-Fi.");
    }

    explicit MoreModel(QObject *parent = nullptr);

    QString macName() const;
    QString symbol() const;
    QString statusText() const;

signals:
    void changed();

private:
    QPointer<LinkClient> m_client;
};
