#pragma once

#include "client/ScreenModel.h"
#include "translate/PhotoTabModel.h"
#include "translate/SavedTabModel.h"
#include "translate/TalkTabModel.h"
#include "translate/TextTabModel.h"
#include "translate/TranslateLanguages.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The translator page: the tab shown and the two languages (stored settings), the languages
// offered, the error line under the tabs, and the hosting of the translator's sessions while the
// page is shown. Each tab's behaviour is a model of its own, made with this one
// over the two languages alone: the Text and Photo tabs report how their translations end, and the
// page shows the error line.
class TranslateScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY languagesChanged)
    Q_PROPERTY(QString to READ to WRITE setTo NOTIFY languagesChanged)
    // The pickers' entries, each {code, name}: "From" has "Detect" first.
    Q_PROPERTY(QVariantList fromOptions READ fromOptions NOTIFY languagesChanged)
    Q_PROPERTY(QVariantList toOptions READ toOptions NOTIFY languagesChanged)
    // The languages chosen, as the pickers show them: the names their entries have.
    Q_PROPERTY(QString fromName READ fromName NOTIFY languagesChanged)
    Q_PROPERTY(QString toName READ toName NOTIFY languagesChanged)
    Q_PROPERTY(int fromIndex READ fromIndex NOTIFY languagesChanged)
    Q_PROPERTY(int toIndex READ toIndex NOTIFY languagesChanged)
    Q_PROPERTY(bool canSwap READ canSwap NOTIFY languagesChanged)
    Q_PROPERTY(QVariantList tabSegments READ tabSegments CONSTANT)
    Q_PROPERTY(TextTabModel *textTab READ textTab CONSTANT)
    Q_PROPERTY(TalkTabModel *talkTab READ talkTab CONSTANT)
    Q_PROPERTY(PhotoTabModel *photoTab READ photoTab CONSTANT)
    Q_PROPERTY(SavedTabModel *savedTab READ savedTab CONSTANT)

public:
    enum class Tab { Text, Talk, Photo, Phrasebook };
    Q_ENUM(Tab)

    static inline const QString tabKey = QStringLiteral("translate.tab");

    explicit TranslateScreenModel(QObject *parent = nullptr);
    ~TranslateScreenModel() override;

    // The stored value of a tab ("text", "talk", "photo", "phrasebook"); nothing for any other.
    static std::optional<Tab> tabNamed(const QString &raw);
    static QString rawValue(Tab tab);

    // The fixed languages, then a stored source or target outside them.
    QStringList choices() const;

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString from() const { return m_languages.from(); }
    void setFrom(const QString &code) { m_languages.setFrom(code); }
    QString to() const { return m_languages.to(); }
    void setTo(const QString &code) { m_languages.setTo(code); }
    QVariantList fromOptions() const;
    QVariantList toOptions() const;
    QString fromName() const;
    QString toName() const;
    int fromIndex() const;
    int toIndex() const;
    bool canSwap() const { return from() != TranslateLanguages::detect; }
    QVariantList tabSegments() const;
    Q_INVOKABLE void swap();

    // The problem line the tabs report into; open to a test, which may set one first.
    using ScreenModel::setProblem;

    TextTabModel *textTab() const { return m_textTab; }
    TalkTabModel *talkTab() const { return m_talkTab; }
    PhotoTabModel *photoTab() const { return m_photoTab; }
    SavedTabModel *savedTab() const { return m_savedTab; }

signals:
    void tabChanged();
    void languagesChanged();

protected:
    // Only while the page is on screen are the translator's sessions served.
    void appeared() override;

private:
    // Hands the translator a session for its pair, as it asks while the page is shown.
    void serveTranslator();

    // The pickers' entries, named in the user's language once for each pair of languages: each
    // name is ICU's, which takes long to look up. Asked for only when a picker's menu is made.
    struct Options
    {
        QVariantList from;
        QVariantList to;
    };
    const Options &options() const;

    Tab m_tab;
    TranslateLanguages m_languages;
    mutable std::optional<Options> m_options;
    TextTabModel *m_textTab;
    TalkTabModel *m_talkTab;
    PhotoTabModel *m_photoTab;
    SavedTabModel *m_savedTab;
};
