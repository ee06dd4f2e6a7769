#pragma once

#include "json/JSONValue.h"
#include "wingman/WingmanScreenModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A tab of the coach over the page it belongs to, which holds all the tabs share: its card's title
// and what it asks for. The page is given once, by the tab's view.
class WingmanTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each tab makes a model of its own kind.")
    Q_PROPERTY(WingmanScreenModel *page READ page WRITE setPage NOTIFY pageChanged REQUIRED)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY controlsChanged)

public:
    explicit WingmanTabModel(QObject *parent = nullptr);

    WingmanScreenModel *page() const { return m_page; }
    void setPage(WingmanScreenModel *page);
    virtual QString cardTitle() const = 0;

signals:
    void pageChanged();
    // The card's title and the tab's button.
    void controlsChanged();

private:
    QPointer<WingmanScreenModel> m_page;
};

// One of the four advice tabs: its button, titled and disabled by the tab's own test and while the
// page is busy, asks "wingman.<tab>" with the page's shared parameters and the tab's own.
class AdviceTabModel : public WingmanTabModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each advice tab makes a model of its own kind.")
    Q_PROPERTY(QString adviceTitle READ adviceTitle NOTIFY controlsChanged)
    Q_PROPERTY(bool adviceDisabled READ adviceDisabled NOTIFY controlsChanged)

public:
    using WingmanTabModel::WingmanTabModel;

    virtual QString adviceTitle() const = 0;
    bool adviceDisabled() const;
    // The advice button.
    Q_INVOKABLE void advise();

protected:
    // Nothing but spaces and tabs (line breaks count as text).
    static bool isBlank(const QString &text);
    virtual WingmanScreenModel::Tab tab() const = 0;
    // The tab's test beside the page being busy; never, unless a tab says otherwise.
    virtual bool disabled() const { return false; }
    // The request's parameters: the page's `base()` and the tab's own.
    virtual JSONObject params() const = 0;
    // Adds the prepared screenshot under `key`, when there is one.
    void putShot(JSONObject &params, const char *key, WingmanScreenModel::Shot which) const;
};
