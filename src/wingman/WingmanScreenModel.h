#pragma once

#include "cancel/CancelToken.h"
#include "client/KeyedList.h"
#include "client/ScreenModel.h"
#include "wingman/WingmanShot.h"
#include "wire/AssistantRecords.h"
#include "json/JSONValue.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace platform {
class PickedItem;
}

// The conversation coach's page: what its five tabs share. The tab on show, whom the advice is for
// and in which tones (all three stored), the other person's bio (the reply and openers tabs), the
// two screenshots and their prepared JPEGs (the chat's for the reply and ask tabs, the profile's
// for the reply and openers tabs), the one request at a time of the whole page, its problem, the
// last advice and the copied banner. Each tab is a model of its own over this one
// (`WingmanTabModel`). Requests outlive the page; what they bring back after it has gone is
// dropped.
class WingmanScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    // The mode's segment; -1 for a stored mode that is none of them.
    Q_PROPERTY(int modeIndex READ modeIndex NOTIFY modeChanged)
    Q_PROPERTY(QString tonesRaw READ tonesRaw NOTIFY tonesChanged)
    // One chip per tone, in chip order: {tone, label, chosen}.
    Q_PROPERTY(QVariantList toneChips READ toneChips NOTIFY tonesChanged)
    Q_PROPERTY(QVariantList tabSegments READ tabSegments CONSTANT)
    Q_PROPERTY(QVariantList modeSegments READ modeSegments CONSTANT)

    Q_PROPERTY(QString bio MEMBER m_bio NOTIFY bioChanged)

    Q_PROPERTY(bool hasShot READ hasShot NOTIFY shotsChanged)
    Q_PROPERTY(QImage shotImage READ shotImage NOTIFY shotsChanged)
    Q_PROPERTY(bool hasProfileShot READ hasProfileShot NOTIFY shotsChanged)

    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(QString read READ readText NOTIFY resultChanged)
    // "7/10"; empty without a score.
    Q_PROPERTY(QString interestText READ interestText NOTIFY resultChanged)
    Q_PROPERTY(QString tip READ tip NOTIFY resultChanged)
    // The result's lines in order, each a row of "text", "tone" (capitalised) and "why" ("" when
    // absent).
    Q_PROPERTY(KeyedListModel *lines READ lines CONSTANT)
    // The copied banner's text; empty while it is hidden.
    Q_PROPERTY(QString copied READ copied NOTIFY copiedChanged)

    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)

public:
    enum class Tab { Reply, Openers, Polish, Bio, Ask };
    Q_ENUM(Tab)
    enum class Shot { Chat, Profile };

    static inline const QString tabKey = QStringLiteral("wingman.tab");
    static inline const QString modeKey = QStringLiteral("wingman.mode");
    static inline const QString tonesKey = QStringLiteral("wingman.tones");
    static constexpr double adviceTimeout = 120;
    // The lines of a long result shown first, while the rest is read: a window's height of them
    // (a phone shows five under the read card). The frame that shows them costs more the more
    // there are, though no more show: 15-24 ms at 24 lines, 11-16 at 12, as a 10-line result.
    static constexpr qsizetype headLines = 12;
    static constexpr double askTimeout = 120;
    static constexpr double pickedTimeout = 20;
    static constexpr std::chrono::milliseconds copiedFor{1600};
    static inline const QString copiedText = QStringLiteral("Copied. Paste it in your chat.");
    // A picked screenshot over `wingman::largestPick`, refused before it is read.
    static inline const QString tooLargeText = QStringLiteral("That picture is over 32 MB, too large to send. "
                                                              "Pick a smaller one.");

    // Reads the three stored settings.
    explicit WingmanScreenModel(QObject *parent = nullptr);

    static const QStringList &tones();
    static QString tabName(Tab tab);
    // The first letter in upper case, the rest as it is.
    static QString capitalised(const QString &text);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);
    int modeIndex() const;
    QString tonesRaw() const { return m_tonesRaw; }
    // The stored tones split at ",", empty pieces dropped, nothing trimmed.
    QStringList toneSet() const;
    QVariantList toneChips() const;
    QVariantList tabSegments() const;
    QVariantList modeSegments() const;
    QString bio() const { return m_bio; }

    bool hasShot() const { return m_shot.prepared.has_value(); }
    QImage shotImage() const { return hasShot() ? m_shot.prepared->image : QImage(); }
    bool hasProfileShot() const { return m_profileShot.prepared.has_value(); }
    // A prepared screenshot as the requests carry it: standard base64 without line breaks.
    std::optional<QString> shotData(Shot which) const;

    bool isBusy() const { return m_busy; }

    const std::optional<WingmanReadDTO> &result() const { return m_result; }
    bool hasResult() const { return m_result.has_value(); }
    QString readText() const { return m_result ? m_result->read : QString(); }
    QString interestText() const;
    QString tip() const { return m_result ? m_result->tip.value_or(QString()) : QString(); }
    // A line of the result; `at` is its place, which tells it apart.
    struct Idea
    {
        int at = 0;
        QString text;
        QString tone; // as the computer wrote it; shown capitalised
        QString why;
    };
    using Ideas = KeyedRows<Idea, int>;
    Ideas *lines() { return &m_ideas; }
    QString copied() const { return m_copied; }

    QUrl picturesFolder() const;
    QStringList imageFilters() const;

    // What the four advice requests share: "mode" and "tones" exactly as stored.
    JSONObject base() const;

    // A new chat or profile screenshot selection, or none; its picture is prepared on the pool. One
    // over `wingman::largestPick` is refused unread, and says so in `problem`.
    void setShot(std::shared_ptr<platform::PickedItem> item);
    void setProfileShot(std::shared_ptr<platform::PickedItem> item);
    Q_INVOKABLE void pickShot(const QUrl &file);
    Q_INVOKABLE void pickProfileShot(const QUrl &file);

    Q_INVOKABLE void toggleTone(const QString &tone);
    Q_INVOKABLE void chooseMode(int index);
    // An advice tab's request, unless one is running: the page is busy until it ends, and its
    // record becomes the result.
    void advise(QString method, JSONObject params);
    // The ask tab's question, unless a request is running: its answer comes with `answered`.
    void ask(JSONObject params);
    // A tap on the result's line `index`: onto the clipboard, and the computer is told.
    Q_INVOKABLE void copyLine(int index);

signals:
    void tabChanged();
    void modeChanged();
    void tonesChanged();
    void bioChanged();
    void shotsChanged();
    void busyChanged();
    void resultChanged();
    void copiedChanged();
    void answered(const QString &text);

private:
    // The result's lines as rows.
    void showIdeas();
    // One screenshot selection. Each change raises its generation, and a load stores its
    // picture only while the generation it began with still holds.
    struct Selection
    {
        std::shared_ptr<platform::PickedItem> item;
        std::optional<wingman::PreparedShot> prepared;
        quint64 generation = 0;
    };

    Selection &selection(Shot which) { return which == Shot::Chat ? m_shot : m_profileShot; }
    const Selection &selection(Shot which) const { return which == Shot::Chat ? m_shot : m_profileShot; }
    void select(Shot which, std::shared_ptr<platform::PickedItem> item);
    QCoro::Task<void> load(Shot which, quint64 generation, std::shared_ptr<platform::PickedItem> item);
    QCoro::Task<void> requestAdvice(QString method, JSONObject params);
    QCoro::Task<void> requestAnswer(JSONObject params);
    QCoro::Task<void> hideCopiedLater();
    void setBusy(bool busy);
    void setCopied(const QString &text);
    void storeTones(const QStringList &tones);

    Tab m_tab = Tab::Reply;
    QString m_mode;
    QString m_tonesRaw;
    QString m_bio;
    Selection m_shot;
    Selection m_profileShot;
    std::optional<WingmanReadDTO> m_result;
    // While a long advice's head shows: what shows again should the whole fail.
    std::optional<WingmanReadDTO> m_beforeHead;
    bool m_showingHead = false;
    Ideas m_ideas;
    bool m_busy = false;
    QString m_copied;
};
