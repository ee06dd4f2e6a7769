/*
 * Holds what the wingman tabs share: the tab, mode and tones, the two pictures, the current advice
 * and the busy and problem state. Choices are read from the stored settings at construction and
 * written back as they change. A picked picture is loaded and prepared in the background, and
 * shotData() gives it out once ready. advise() and ask() share one busy flag, so one request runs
 * at a time; advice lands in the result, which refills the idea rows through resultChanged, while
 * an answer is passed on by signal. Code after a wait first checks that the model still exists.
 */
#include "wingman/WingmanScreenModel.h"

#include "client/LinkClient.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Defaults.h"
#include "platform/Haptics.h"
#include "platform/PickedItem.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

using platform::Haptics;

namespace {

// The order has to match the Tab enum, whose values index this list, and the labels below. Tabs
// are stored by these names, so renaming one makes a stored choice fall back to the first tab.
const QStringList tabNames{"reply", "openers", "polish", "bio", "ask"};
const QStringList tabLabels{"Reply", "Openers", "Polish", "Bio", "Ask"};
// Values and labels are paired by position: index 3 is "work" and "Work".
const QStringList modeValues{"dating", "friends", "family", "work"};
const QStringList modeLabels{"Dating", "Friends", "Family", "Work"};

QVariantList segments(const QStringList &labels)
{
    QVariantList entries;
    for (const QString &label : labels)
        entries.append(QVariantMap{{QStringLiteral("text"), label}});
    return entries;
}

QString storedText(const QString &key, const QString &fallback)
{
    // Asking whether the key exists, rather than whether the text is empty, keeps a stored empty
    // choice: someone who switched off all tones doesn't get the default ones back.
    const auto defaults = platform::standardDefaults();
    return defaults->contains(key) ? defaults->value(key).toString() : fallback;
}

} // namespace

WingmanScreenModel::WingmanScreenModel(QObject *parent)
    : ScreenModel(parent)
    , m_ideas([](const Idea &idea) { return idea.at; },
              {KeyedRole<Idea>::of("text", [](const Idea &idea) { return idea.text; }),
               // Capitalised as its line is made: a long list costs its lines on screen. Two
               // tones alike show alike; two unlike can still show the same.
               KeyedRole<Idea>{"tone", [](const Idea &idea) { return QVariant(capitalised(idea.tone)); },
                               [](const Idea &a, const Idea &b) {
                                   // The plain comparison comes first and spares the capitalising
                                   // when the tones are equal; "funny" and "Funny" differ there
                                   // but show alike, so they count as the same.
                                   return a.tone == b.tone || capitalised(a.tone) == capitalised(b.tone);
                               }},
               KeyedRole<Idea>::of("why", [](const Idea &idea) { return idea.why; })},
              this)
{
    // The rows follow the signal, not the member: whatever changes m_result has to emit
    // resultChanged, or the list keeps showing the old ideas.
    connect(this, &WingmanScreenModel::resultChanged, this, &WingmanScreenModel::showIdeas);
    const qsizetype tab = tabNames.indexOf(storedText(tabKey, tabNames.first()));
    // An unknown stored name gives -1, which becomes 0, the first tab, and so never an index
    // outside the names.
    m_tab = Tab(std::max<qsizetype>(tab, 0));
    m_mode = storedText(modeKey, QStringLiteral("dating"));
    m_tonesRaw = storedText(tonesKey, QStringLiteral("smooth,funny,flirty"));
}

const QStringList &WingmanScreenModel::tones()
{
    static const QStringList list{"flirty", "funny", "smooth", "chill",       "sweet",
                                  "bold",   "witty", "deep",   "professional"};
    return list;
}

QString WingmanScreenModel::tabName(Tab tab)
{
    return tabNames.at(int(tab));
}

QString WingmanScreenModel::capitalised(const QString &text)
{
    // The first grapheme may take several QChars, such as a letter with a combining accent, so the
    // rest is cut at its original length. Upper case may be longer: "ßa" becomes "SSa" with
    // nothing lost.
    const QString first = Words::leftGraphemes(text, 1);
    return first.toUpper() + text.mid(first.size());
}

void WingmanScreenModel::setTab(Tab tab)
{
    // Choosing the current tab again keeps its result and problem, which a real change clears.
    if (tab == m_tab)
        return;
    m_tab = tab;
    platform::standardDefaults()->setValue(tabKey, tabName(tab));
    emit tabChanged();
    // What a long advice's head would put back is cleared with it.
    m_beforeHead.reset();
    m_showingHead = false;
    if (m_result) {
        m_result.reset();
        emit resultChanged();
    }
    clearProblem();
}

void WingmanScreenModel::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    platform::standardDefaults()->setValue(modeKey, mode);
    emit modeChanged();
}

int WingmanScreenModel::modeIndex() const
{
    // A stored mode is not checked against the list when read, so this is -1 for an unlisted one.
    return int(modeValues.indexOf(m_mode));
}

void WingmanScreenModel::chooseMode(int index)
{
    // An index out of range, such as -1 for no segment, leaves the mode as it is.
    if (index >= 0 && index < modeValues.size())
        setMode(modeValues.at(index));
}

QStringList WingmanScreenModel::toneSet() const
{
    // Skipping empty parts makes an empty string an empty list; otherwise the first tone added
    // would be stored with a leading comma.
    return m_tonesRaw.split(u',', Qt::SkipEmptyParts);
}

QVariantList WingmanScreenModel::toneChips() const
{
    const QStringList chosen = toneSet();
    QVariantList chips;
    // Chips keep the fixed order of tones(), whatever the order of choosing. A stored tone that
    // isn't in that list gets no chip but stays in the text that is sent.
    for (const QString &tone : tones())
        chips.append(QVariantMap{{QStringLiteral("tone"), tone},
                                 {QStringLiteral("label"), capitalised(tone)},
                                 {QStringLiteral("chosen"), chosen.contains(tone)}});
    return chips;
}

QVariantList WingmanScreenModel::tabSegments() const
{
    return segments(tabLabels);
}

QVariantList WingmanScreenModel::modeSegments() const
{
    return segments(modeLabels);
}

void WingmanScreenModel::toggleTone(const QString &tone)
{
    // A newly chosen tone goes last: from "smooth,funny", toggling "bold" gives
    // "smooth,funny,bold", and toggling "smooth" then gives "funny,bold".
    QStringList chosen = toneSet();
    if (chosen.contains(tone))
        chosen.removeAll(tone);
    else
        chosen.append(tone);
    storeTones(chosen);
    Haptics::shared().selection();
}

void WingmanScreenModel::storeTones(const QStringList &tones)
{
    const QString raw = tones.join(u',');
    platform::standardDefaults()->setValue(tonesKey, raw);
    if (raw == m_tonesRaw)
        return;
    m_tonesRaw = raw;
    emit tonesChanged();
}

QString WingmanScreenModel::interestText() const
{
    // The score is optional within a result; with 7 the text is "7/10".
    if (!m_result || !m_result->interest)
        return QString();
    return QString::number(*m_result->interest) + QStringLiteral("/10");
}

void WingmanScreenModel::showIdeas()
{
    // A long result's rows are made and compared on the pool; they share the record's texts.
    const QList<WingmanLineDTO> lines = m_result ? m_result->lines : QList<WingmanLineDTO>();
    // The lambda holds its own copy of the list, so it touches no member of the model while it
    // runs on another thread.
    m_ideas.setRowsMade(
        [lines] {
            QList<Idea> ideas;
            ideas.reserve(lines.size());
            // The size before appending numbers the ideas from 0, and that number is the row's
            // key, so two ideas with equal texts remain separate rows.
            for (const WingmanLineDTO &line : lines)
                ideas.append({int(ideas.size()), line.text, line.tone, line.why.value_or(QString())});
            return ideas;
        },
        lines.size());
}

QUrl WingmanScreenModel::picturesFolder() const
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QStringList WingmanScreenModel::imageFilters() const
{
    return {QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)")};
}

JSONObject WingmanScreenModel::base() const
{
    // Tabs add their own fields to this copy. The tones go as the comma-joined text, in the order
    // they were chosen.
    return {{QStringLiteral("mode"), m_mode}, {QStringLiteral("tones"), m_tonesRaw}};
}

std::optional<QString> WingmanScreenModel::shotData(Shot which) const
{
    const Selection &chosen = selection(which);
    // A picture that is chosen but still loading gives nothing, just like no picture.
    if (!chosen.prepared)
        return std::nullopt;
    return QString::fromLatin1(chosen.prepared->jpeg.toBase64());
}

void WingmanScreenModel::setShot(std::shared_ptr<platform::PickedItem> item)
{
    select(Shot::Chat, std::move(item));
}

void WingmanScreenModel::setProfileShot(std::shared_ptr<platform::PickedItem> item)
{
    select(Shot::Profile, std::move(item));
}

void WingmanScreenModel::pickShot(const QUrl &file)
{
    setShot(platform::PickedItem::fromFile(file.toLocalFile()));
}

void WingmanScreenModel::pickProfileShot(const QUrl &file)
{
    setProfileShot(platform::PickedItem::fromFile(file.toLocalFile()));
}

void WingmanScreenModel::select(Shot which, std::shared_ptr<platform::PickedItem> item)
{
    // Choosing and removing both come through here; a null item removes the picture. Raising the
    // generation makes loads already under way for this slot stale, and the other slot has a count
    // of its own, so it is not disturbed.
    Selection &chosen = selection(which);
    chosen.item = item;
    ++chosen.generation;
    // The picture of an earlier selection is never sent in place of this one's.
    chosen.prepared.reset();
    emit shotsChanged();
    // The refusal of the picture before this one goes with it.
    if (problem() == tooLargeText)
        clearProblem();
    // The slot keeps its own shared pointer, so the last one can be moved into the load.
    if (item)
        load(which, chosen.generation, std::move(item));
}

QCoro::Task<void> WingmanScreenModel::load(Shot which, quint64 generation, std::shared_ptr<platform::PickedItem> item)
{
    QPointer<WingmanScreenModel> self(this);
    platform::PickedItem::Data loaded = co_await item->loadData(wingman::largestPick);
    // The model may be gone or another picture chosen during the wait. If A was picked as
    // generation 1 and B as 2, A's load finds 2 and stops, so it neither replaces B nor reports a
    // refusal for it. The model is checked first, as the generation is read from it.
    if (!self || selection(which).generation != generation)
        co_return;
    if (loaded.tooLarge) {
        setProblem(tooLargeText);
        co_return;
    }
    // A picture that couldn't be read ends here with no problem shown, and the slot stays without
    // data to send.
    if (!loaded.bytes)
        co_return;
    std::optional<wingman::PreparedShot> prepared = co_await wingman::prepareShotLater(std::move(*loaded.bytes));
    // Preparing is a second wait, so both checks are needed again.
    if (!self || selection(which).generation != generation || !prepared)
        co_return;
    selection(which).prepared = std::move(prepared);
    emit shotsChanged();
}

void WingmanScreenModel::advise(QString method, JSONObject params)
{
    // A second press during a request is dropped, not queued. The flag goes up before the request
    // starts, so nothing can slip in between.
    if (m_busy)
        return;
    setBusy(true);
    clearProblem();
    Haptics::shared().impact(Haptics::Impact::Light);
    requestAdvice(std::move(method), std::move(params));
}

QCoro::Task<void> WingmanScreenModel::requestAdvice(QString method, JSONObject params)
{
    QPointer<WingmanScreenModel> self(this);
    // A long reply's first lines show while the rest is read; should the whole then fail, what
    // showed before the request comes back with the problem (none after a tab change).
    m_beforeHead = m_result;
    m_showingHead = false;
    // The callback holds a guarded pointer because it may run after the model is gone. Lines
    // arriving once the page is no longer busy are ignored, so a late head can't replace the final
    // result.
    LinkClient::HeadFirst<WingmanReadDTO> head{headLines, [self](WingmanReadDTO first) {
                                                   WingmanScreenModel *page = self.data();
                                                   if (!page || !page->m_busy)
                                                       return;
                                                   page->m_showingHead = true;
                                                   page->m_result = std::move(first);
                                                   emit page->resultChanged();
                                               }};
    const CancelToken cancel;
    CallOutcome<WingmanReadDTO> got = co_await outcomeOf(
        LinkClient::shared().callHeadFirst<WingmanReadDTO>(method, params, adviceTimeout, cancel, std::move(head)));
    // Nothing of the model may be touched past this point if it was deleted during the wait.
    if (!self)
        co_return;
    // Both are taken and reset in one go, so the next request starts with no head and no kept
    // result.
    const bool headShown = std::exchange(m_showingHead, false);
    std::optional<WingmanReadDTO> before = std::exchange(m_beforeHead, std::nullopt);
    if (got.value) {
        m_result = std::move(got.value);
        emit resultChanged();
        Haptics::shared().notify(Haptics::Notice::Success);
    } else {
        // The old result is put back only if a head took its place. With advice A showing, a head
        // of B and then a failure bring A back; a failure before any head leaves A untouched and
        // needs no signal.
        if (headShown) {
            m_result = std::move(before);
            emit resultChanged();
        }
        // A cancelled request ends quietly, though a head it showed has still been taken back.
        if (!got.cancelled) {
            setProblem(got.failure.value_or(QString()));
            Haptics::shared().notify(Haptics::Notice::Warning);
        }
    }
    // Lowered last, after the result or problem is in place, so the next request can't start on
    // half-updated state.
    setBusy(false);
}

void WingmanScreenModel::ask(JSONObject params)
{
    // Shares the flag with advise(), so a question is dropped while advice is being fetched, and
    // the other way round.
    if (m_busy)
        return;
    setBusy(true);
    clearProblem();
    requestAnswer(std::move(params));
}

QCoro::Task<void> WingmanScreenModel::requestAnswer(JSONObject params)
{
    QPointer<WingmanScreenModel> self(this);
    const QString method = QStringLiteral("wingman.ask");
    CallOutcome<QString> got = co_await outcomeOf(LinkClient::shared().run(method, std::move(params), askTimeout));
    if (!self)
        co_return;
    // The answer isn't kept here: whoever is connected to the signal has it before the page stops
    // being busy. A failure becomes the page's problem, and a cancelled call shows nothing.
    if (got.value) {
        emit answered(*got.value);
    } else if (!got.cancelled) {
        setProblem(got.failure.value_or(QString()));
    }
    setBusy(false);
}

void WingmanScreenModel::copyLine(int index)
{
    // The index comes from the view and is checked against the current result, which may have
    // changed or gone since the row was drawn.
    if (!m_result || index < 0 || index >= m_result->lines.size())
        return;
    // A copy of the text serves both the clipboard and the report, whatever happens to the result
    // afterwards.
    const QString text = m_result->lines.at(index).text;
    QGuiApplication::clipboard()->setText(text);
    Haptics::shared().notify(Haptics::Notice::Success);
    // Nothing waits for it, and nothing it ends with is shown.
    outcomeOf(
        LinkClient::shared().run(QStringLiteral("wingman.picked"), {{QStringLiteral("text"), text}}, pickedTimeout));
    setCopied(copiedText);
    // Returns at its first wait, so the copy itself is not held up.
    hideCopiedLater();
}

QCoro::Task<void> WingmanScreenModel::hideCopiedLater()
{
    QPointer<WingmanScreenModel> self(this);
    // Hidden all the same when cut short.
    co_await pause(copiedFor, CancelToken());
    // The page may have been closed during the pause.
    if (self)
        self->setCopied(QString());
}

void WingmanScreenModel::setBusy(bool busy)
{
    // Signals on a real change only, so views bound to it don't update for nothing.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void WingmanScreenModel::setCopied(const QString &text)
{
    // Copying another line while the notice still shows sets the same text and sends no signal.
    if (text == m_copied)
        return;
    m_copied = text;
    emit copiedChanged();
}
