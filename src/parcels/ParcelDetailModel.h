#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "parcels/ParcelMapModel.h"
#include "parcels/ParcelsScreenModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One tracking step of a parcel's page, known by its place in the list.
struct ParcelStep
{
    int position = 0;
    ParcelEventDTO event;
};

// One parcel's page. It never calls the computer itself: every action goes through the list's
// `run`, and the page reads its parcel back by id through the list's `current`, on appearance and
// after each check, archive toggle and rename. An action outlives the page: its answer still
// reaches the list.
class ParcelDetailModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    // The list that opened the page, and the parcel's id; set once as the page is made.
    Q_PROPERTY(ParcelsScreenModel *list READ list WRITE setList NOTIFY parcelChanged)
    Q_PROPERTY(QString parcelId READ parcelId WRITE setParcelId NOTIFY parcelChanged)
    Q_PROPERTY(bool online READ online NOTIFY parcelChanged)
    Q_PROPERTY(QString title READ title NOTIFY parcelChanged)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY parcelChanged)
    Q_PROPERTY(QString carrier READ carrier NOTIFY parcelChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY parcelChanged)
    Q_PROPERTY(bool delivered READ delivered NOTIFY parcelChanged)
    Q_PROPERTY(QString deliveryLine READ deliveryLine NOTIFY parcelChanged)
    // The problem the computer reports with the parcel (an empty one still shows); the page's
    // own `problem` is another text.
    Q_PROPERTY(bool hasParcelProblem READ hasParcelProblem NOTIFY parcelChanged)
    Q_PROPERTY(QString parcelProblem READ parcelProblem NOTIFY parcelChanged)
    // The steps, each with the roles "when" (its time as shown, read only when the view makes its
    // row), "place" (trimmed and upper-cased, empty for none) and "text" (trimmed).
    Q_PROPERTY(KeyedListModel *steps READ steps CONSTANT)
    Q_PROPERTY(QString noStepsText READ noStepsText NOTIFY parcelChanged)
    Q_PROPERTY(bool mapShown READ mapShown NOTIFY parcelChanged)
    // The map of the steps' places, following the page's parcel.
    Q_PROPERTY(ParcelMapModel *map READ map CONSTANT)
    Q_PROPERTY(bool linkShown READ linkShown NOTIFY parcelChanged)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY parcelChanged)
    Q_PROPERTY(QString archiveTitle READ archiveTitle NOTIFY parcelChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool renaming READ renaming WRITE setRenaming NOTIFY renamingChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY renamingChanged)

public:
    explicit ParcelDetailModel(QObject *parent = nullptr);

    ParcelsScreenModel *list() const { return m_list; }
    void setList(ParcelsScreenModel *list);
    QString parcelId() const { return m_id; }
    void setParcelId(const QString &id);

    // The page's parcel: the latest copy read, else the one it was opened with.
    ParcelDTO parcel() const { return m_shown.value_or(m_opened); }
    bool online() const { return m_online; }
    QString title() const { return parcel().title; }
    QString numberLabel() const { return m_copied ? QStringLiteral("Copied") : parcel().number; }
    QString carrier() const { return parcel().carrier; }
    QString symbol() const;
    bool delivered() const { return parcel().status == QLatin1String("delivered"); }
    QString deliveryLine() const;
    bool hasParcelProblem() const { return parcel().problem.has_value(); }
    QString parcelProblem() const { return parcel().problem.value_or(QString()); }
    KeyedListModel *steps() const { return m_steps; }
    QString noStepsText() const;
    bool mapShown() const;
    ParcelMapModel *map() const { return m_map; }
    bool linkShown() const;
    QString linkLabel() const { return QStringLiteral("Open on ") + parcel().carrier; }
    QString archiveTitle() const;
    bool busy() const { return m_busy; }
    bool renaming() const { return m_renaming; }
    void setRenaming(bool renaming);
    QString newName() const { return m_newName; }
    void setNewName(const QString &name);

    // Pull down and "Check now".
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleArchive();
    // "Rename": the prompt opens with the parcel's title.
    Q_INVOKABLE void startRename();
    // The prompt's "Save": the title as typed, empty included.
    Q_INVOKABLE void saveRename();
    // "Delete", without asking; `closed` follows when the call ends, failed or not.
    Q_INVOKABLE void remove();
    // The header's number: copies it, with a light tap, and the label reads "Copied".
    Q_INVOKABLE void copyNumber();
    // The menu's "Copy number": the same text, silently.
    Q_INVOKABLE void copyNumberQuietly();
    Q_INVOKABLE void openLink();

signals:
    void parcelChanged();
    void busyChanged();
    void renamingChanged();
    // A removal's call ended: the page goes.
    void closed();

protected:
    // The page came on screen: the list's latest copy of the parcel.
    void appeared() override;

private:
    void reread();
    // The page's parcel's steps become the rows, unless they are those shown.
    void showSteps();
    QList<KeyedRole<ParcelStep>> stepRoles() const;
    JSONObject idParams() const;
    QCoro::Task<void> busyAction(QString method);
    QCoro::Task<void> renameAction(JSONObject params);
    QCoro::Task<void> removeAction(JSONObject params);

    ParcelMapModel *m_map;
    KeyedRows<ParcelStep, int> *m_steps;
    QList<ParcelEventDTO> m_stepsShown;
    QPointer<ParcelsScreenModel> m_list;
    QString m_id;
    ParcelDTO m_opened;
    std::optional<ParcelDTO> m_shown;
    bool m_online = false; // as the list had it when the page opened
    bool m_busy = false;
    bool m_copied = false;
    bool m_renaming = false;
    QString m_newName;
};
