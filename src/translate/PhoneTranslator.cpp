#include "translate/PhoneTranslator.h"

#include "client/LinkClient.h"
#include "platform/Defaults.h"
#include "translate/LanguageTable.h"
#include "translate/PhoneLanguages.h"
#include "wire/Record.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <cmath>
#include <coroutine>
#include <cstring>
#include <exception>

// One request waiting for a session, and the caller waiting for it: resumed exactly once, with
// the texts or with an error.
struct PhoneTranslator::Job
{
    QUuid id = QUuid::createUuid();
    QList<QString> texts;
    TranslationPair pair;

    std::optional<QList<QString>> result;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    bool done() const { return result || error; }
    void finish(QList<QString> translated)
    {
        result = std::move(translated);
        wake();
    }
    void fail(std::exception_ptr failure)
    {
        error = std::move(failure);
        wake();
    }
    void wake()
    {
        if (const std::coroutine_handle<> waiting = std::exchange(waiter, nullptr))
            resumeFromEventLoop(waiting);
    }

    // What the caller awaits.
    struct Wait
    {
        std::shared_ptr<Job> job;

        bool await_ready() const noexcept { return job->done(); }
        void await_suspend(std::coroutine_handle<> waiting) { job->waiter = waiting; }
        QList<QString> await_resume() const
        {
            if (job->error)
                std::rethrow_exception(job->error);
            return *job->result;
        }
    };
};

namespace {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// A client identifier as a position: decimal digits only.
std::optional<qsizetype> positionOf(const QString &identifier)
{
    if (identifier.isEmpty() || identifier.size() > 9)
        return std::nullopt;
    for (const QChar c : identifier)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return identifier.toLongLong();
}

bool isHebrew(const QString &code)
{
    const QString language = LanguageTable::languageOf(code);
    return language == QLatin1String("he") || language == QLatin1String("iw");
}

// The history `stored` holds, or nothing when it does not read.
std::optional<QList<PhoneTranslation>> historyIn(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return wire::tryDecode<QList<PhoneTranslation>>(stored.toByteArray());
}

// Thrown to end the reading of a head whose rest is not a list of entries.
struct NotEntries
{};

// Whether `element` looks like an entry by its members' kinds alone (their texts unread), and
// whether it is saved. Names are looked at as the reader of a whole entry looks at them: each of
// an entry's once, others dropped.
bool savedMark(const json::TextValue &element)
{
    using Kind = json::TextValue::Kind;
    static constexpr std::array<std::pair<std::string_view, Kind>, 7> members{{
        {"id", Kind::String},
        {"source", Kind::String},
        {"result", Kind::String},
        {"from", Kind::String},
        {"to", Kind::String},
        {"date", Kind::Number},
        {"saved", Kind::Bool},
    }};
    if (element.kind() != Kind::Object)
        throw NotEntries();
    unsigned seen = 0;
    bool saved = false;
    element.forEachMember(
        [&](std::string_view name, const json::TextValue &member) {
            const auto found = std::find_if(members.begin(), members.end(),
                                            [&](const auto &known) { return known.first == name; });
            if (found == members.end())
                return member.skip();
            if (member.kind() != found->second)
                throw NotEntries();
            seen |= 1u << (found - members.begin());
            if (found->second == Kind::Bool)
                saved = member.boolean();
            else
                member.skip();
        },
        json::TextValue::Names::CheckedByReader);
    if (seen != (1u << members.size()) - 1)
        throw NotEntries();
    return saved;
}

// The text of an array of the first elements of the array `text`: `rows` of them at most (all
// when it holds fewer), and no more than fit in `bytes`; cut where its quotes and brackets say an
// element ends. None when not even one fits, or when they do not balance there. What it holds is
// left to the reader: only the head's bytes are read, however long the list.
std::optional<QByteArray> headText(QByteArrayView text, qsizetype rows, qsizetype bytes)
{
    const char *at = text.data();
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length && (at[i] == ' ' || at[i] == '\n' || at[i] == '\r' || at[i] == '\t'))
        ++i;
    if (i == length || at[i] != '[')
        return std::nullopt;
    int depth = 0;
    qsizetype elements = 0;
    qsizetype fits = -1; // where the last element that fits ends
    const auto cut = [&]() -> std::optional<QByteArray> {
        if (fits < 0)
            return std::nullopt;
        return text.first(fits).toByteArray() + ']';
    };
    for (; i < length; ++i) {
        if (i >= bytes)
            return cut();
        switch (at[i]) {
        case '"':
            // To the quote that closes the string: one after an even run of backslashes.
            for (;;) {
                const auto *quote = static_cast<const char *>(std::memchr(at + i + 1, '"', size_t(length - i - 1)));
                if (!quote)
                    return std::nullopt;
                i = quote - at;
                qsizetype slashes = 0;
                while (at[i - 1 - slashes] == '\\')
                    ++slashes;
                if (slashes % 2 == 0)
                    break;
            }
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0)
                return text.first(i + 1).toByteArray();
            break;
        case ',':
            if (depth == 1) {
                fits = i;
                if (++elements == rows)
                    return cut();
            }
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// The head of the history `stored` holds, its saved entries not counted yet; none when its first
// entries do not read.
std::optional<PhoneTranslator::Head> headIn(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const std::optional<QByteArray> text = headText(stored.toByteArray(), PhoneTranslator::headRows,
                                                    PhoneTranslator::headBytes);
    if (!text)
        return std::nullopt;
    std::optional<QList<PhoneTranslation>> entries = wire::tryDecode<QList<PhoneTranslation>>(*text);
    if (!entries)
        return std::nullopt;
    return PhoneTranslator::Head{std::move(*entries), -1};
}

// How many entries of the history `stored` holds are saved, or none when it is seen not to read:
// each entry looked at by its members' kinds and its saved mark alone (the whole reading has the
// verdict on their texts).
std::optional<qsizetype> savedIn(const QVariant &stored)
{
    const QByteArray text = stored.toByteArray();
    qsizetype saved = 0;
    try {
        json::readInOrder(QByteArrayView(text), true, [&](const json::TextValue &list) {
            if (list.kind() != json::TextValue::Kind::Array)
                throw NotEntries();
            list.forEachElement([&](const json::TextValue &element) { saved += savedMark(element); });
        });
    } catch (const NotEntries &) {
        return std::nullopt;
    } catch (const JSONReadError &) {
        return std::nullopt;
    }
    return saved;
}

// What `stored` gives as the history: a value that does not read gives none, and the next save
// replaces it, so a copy is kept aside first.
QList<PhoneTranslation> historyOf(const QVariant &stored, std::optional<QList<PhoneTranslation>> read)
{
    if (read)
        return std::move(*read);
    platform::standardDefaults()->keepAside(PhoneTranslator::key, stored);
    return {};
}

// A character below U+0300 is its own normal form and never joins the one before it: normal
// forms of the text before it and of the text from it make the normal form of the whole.
bool inert(QChar c)
{
    return c.unicode() < 0x300;
}

// Whether two texts are canonically equivalent. Only from where they first differ is anything
// normalised, and not even that where the difference is of characters that stand alone: a
// pasted megabyte is compared as fast as its bytes.
bool sameText(const QString &a, const QString &b)
{
    const qsizetype common = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend()).first - a.cbegin();
    if (common == a.size() && common == b.size())
        return true;
    // A character that follows an inert one cannot change it: it stands alone when it is inert
    // itself and so is the next one (or none comes).
    const auto alone = [](const QString &text, qsizetype at) {
        return inert(text.at(at)) && (at + 1 == text.size() || inert(text.at(at + 1)));
    };
    const bool aLeft = common < a.size();
    const bool bLeft = common < b.size();
    // Past the common start, a text that goes on with an inert character has more to its normal
    // form than one that ends; two that go on with different lone characters differ there.
    if (aLeft != bLeft ? inert((aLeft ? a : b).at(common)) : alone(a, common) && alone(b, common))
        return false;
    qsizetype from = common;
    while (from > 0 && !inert(a.at(from - 1)))
        --from;
    if (from > 0)
        --from; // the inert character, which a following mark may join
    return QStringView(a).sliced(from).toString().normalized(QString::NormalizationForm_C)
        == QStringView(b).sliced(from).toString().normalized(QString::NormalizationForm_C);
}

} // namespace

// The stored history as it is read: its head at once, then on the pool how many of the whole are
// saved, then the whole.
struct PhoneTranslator::Reading
{
    QVariant stored;
    std::optional<Head> head;
    QFuture<std::optional<qsizetype>> counted;
    QFuture<std::optional<QList<PhoneTranslation>>> read;
    // The entries flipped in the head meanwhile, in their order, each with the mark it was given,
    // and how many more saved entries they leave.
    QList<PhoneTranslation> flips;
    qsizetype savedMore = 0;
    bool shown = false; // there was a head
};

PhoneTranslator::PhoneTranslator(QObject *parent) : QObject(parent)
{
    const QVariant stored = platform::standardDefaults()->value(key);
    if (!stored.isValid())
        return;
    if (stored.typeId() != QMetaType::QByteArray || stored.toByteArray().size() < readElsewhereFrom) {
        m_history = historyOf(stored, historyIn(stored));
        m_settled = settled(m_history);
        return;
    }
    m_reading = std::make_unique<Reading>();
    m_reading->stored = stored;
    // The head's bytes alone: a fraction of a millisecond, whatever the list's length.
    m_reading->head = headIn(stored);
    m_reading->shown = m_reading->head.has_value();
    // The whole after the count, on the same pool thread: the count is told first, always.
    m_reading->counted = QtConcurrent::run([stored] { return savedIn(stored); });
    m_reading->read = m_reading->counted.then([stored](const std::optional<qsizetype> &) { return historyIn(stored); });
    auto *countWatcher = new QFutureWatcher<std::optional<qsizetype>>(this);
    connect(countWatcher, &QFutureWatcherBase::finished, this, [this, countWatcher] {
        countWatcher->deleteLater();
        if (!m_reading || !m_reading->head)
            return;
        // A list whose rest is not entries shows nothing until its reading has the verdict.
        if (const std::optional<qsizetype> saved = m_reading->counted.result())
            m_reading->head->saved = *saved + m_reading->savedMore;
        else
            m_reading->head.reset();
        emit historyHeadChanged();
    });
    countWatcher->setFuture(m_reading->counted);
    // Read, the history is told; unless someone waited for it meanwhile, who took it then.
    auto *watcher = new QFutureWatcher<std::optional<QList<PhoneTranslation>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (!m_reading)
            return;
        if (!takeReading())
            emit historyChanged();
    });
    watcher->setFuture(m_reading->read);
}

bool PhoneTranslator::takeReading() const
{
    if (!m_reading)
        return false;
    const std::unique_ptr<Reading> reading = std::exchange(m_reading, nullptr);
    m_history = historyOf(reading->stored, reading->read.result());
    m_settled = settled(m_history);
    // Whoever may have shown the head is told, also of a head let go since.
    if (!reading->shown)
        return false;
    // What was flipped in the head is flipped in the whole: to the mark it was given, so a list
    // that did not read after all gains only the entries starred in its head.
    auto *self = const_cast<PhoneTranslator *>(this);
    for (const PhoneTranslation &entry : std::as_const(reading->flips)) {
        const auto found = std::find_if(m_history.cbegin(), m_history.cend(),
                                        [&](const PhoneTranslation &kept) { return kept.id == entry.id; });
        if (found != m_history.cend() ? found->saved != entry.saved : entry.saved)
            self->flip(entry);
    }
    if (reading->flips.isEmpty())
        emit self->historyChanged();
    else
        self->publish();
    return true;
}

const QList<PhoneTranslation> &PhoneTranslator::history() const
{
    takeReading();
    return m_history;
}

const PhoneTranslator::Head *PhoneTranslator::historyHead() const
{
    return m_reading && m_reading->head ? &*m_reading->head : nullptr;
}

PhoneTranslator::~PhoneTranslator()
{
    // A star given in the head while the rest was read is kept.
    if (m_reading && !m_reading->flips.isEmpty())
        takeReading();
    m_life.cancel();
    for (const std::shared_ptr<Job> &job : m_jobs)
        job->fail(std::make_exception_ptr(Cancelled()));
}

QCoro::Task<QList<QString>> PhoneTranslator::translate(QList<QString> texts, std::optional<QString> from, QString to)
{
    const Source source = from ? Source::given : Source::detect;
    return translateFrom(std::move(texts), std::move(from), source, std::move(to));
}

QCoro::Task<std::optional<QString>> PhoneTranslator::detect(QString text) const
{
    QFuture<std::optional<QString>> detecting = QtConcurrent::run(
        [detector = m_detector, text = std::move(text)] { return detector(text); });
    std::optional<QString> detected = co_await detecting;
    co_return detected;
}

QCoro::Task<QList<QString>> PhoneTranslator::translateFrom(QList<QString> texts, std::optional<QString> from,
                                                           Source origin, QString to)
{
    QList<qsizetype> positions;
    QList<QString> kept;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (!isBlank(texts[i])) {
            positions.append(i);
            kept.append(texts[i]);
        }
    }
    QList<QString> result(texts.size());
    if (kept.isEmpty())
        co_return result;
    // Codes come from settings the user can edit: only well-formed ones go on.
    if (!LanguageTable::isCode(to) || (origin == Source::given && !LanguageTable::isCode(*from)))
        throw TranslationError(startDomain, 2, codeProblem);

    const QPointer<PhoneTranslator> self(this);
    std::optional<QString> source = from;
    if (origin == Source::detect) {
        QString joined = kept.join(QLatin1Char('\n'));
        source = co_await detect(std::move(joined));
        if (!self)
            throw Cancelled();
    }

    const bool online = co_await needsMac(source, to);
    if (!self)
        throw Cancelled();
    QList<QString> replies;
    if (online) {
        replies = co_await translateOnline(kept, source, to);
    } else {
        auto job = std::make_shared<Job>();
        job->texts = kept;
        job->pair = TranslationPair{source, to};
        m_jobs.push_back(job);
        kick();
        Job::Wait wait{job};
        replies = co_await wait;
    }
    for (qsizetype i = 0; i < kept.size() && i < replies.size(); ++i)
        result[positions[i]] = replies[i];
    co_return result;
}

QCoro::Task<QString> PhoneTranslator::translate(QString text, std::optional<QString> from, QString to)
{
    QList<QString> texts{text};
    const QList<QString> translated = co_await translate(std::move(texts), std::move(from), std::move(to));
    co_return translated.isEmpty() ? QString() : translated.first();
}

QCoro::Task<QString> PhoneTranslator::translateDetected(QString text, std::optional<QString> detected, QString to)
{
    QList<QString> texts{text};
    const QList<QString> translated = co_await translateFrom(std::move(texts), std::move(detected), Source::detected,
                                                             std::move(to));
    co_return translated.isEmpty() ? QString() : translated.first();
}

QCoro::Task<bool> PhoneTranslator::needsMac(std::optional<QString> from, QString to)
{
    if (!isHebrew(to) && !(from && isHebrew(*from)))
        co_return false;
    const QString source = from.value_or(QStringLiteral("en"));
    const TranslationBackend::Availability status = co_await TranslationBackend::shared().availability(source, to);
    co_return status == TranslationBackend::Availability::unsupported;
}

QCoro::Task<QList<QString>> PhoneTranslator::translateOnline(QList<QString> texts, std::optional<QString> source,
                                                             QString to)
{
    JSONValue::Array sent;
    for (const QString &text : texts)
        sent.emplace_back(text);
    JSONObject params;
    params.emplace(QStringLiteral("texts"), JSONValue(std::move(sent)));
    params.emplace(QStringLiteral("from"), source ? JSONValue(*source) : JSONValue());
    params.emplace(QStringLiteral("to"), JSONValue(to));
    const QString method = QStringLiteral("translate.online");
    const JSONValue reply = co_await LinkClient::shared().call<JSONValue>(method, std::move(params), onlineTimeout);
    QList<QString> strings;
    if (reply.kind() == JSONValue::Kind::Array)
        for (const JSONValue &element : reply.toArray())
            if (element.kind() == JSONValue::Kind::String)
                strings.append(element.toString());
    co_return strings;
}

void PhoneTranslator::kick()
{
    if (m_serving || m_jobs.empty())
        return;
    const std::shared_ptr<Job> head = m_jobs.front();
    m_serving = true;
    // The same pair again counts as a change too: it asks for a fresh session.
    m_configuration = head->pair;
    emit configurationChanged();
    watch(head->id);
}

QCoro::Task<void> PhoneTranslator::watch(QUuid job)
{
    const QPointer<PhoneTranslator> self(this);
    co_await pauseWith(m_sleeper, std::chrono::duration_cast<std::chrono::milliseconds>(startWait), m_life);
    if (!self || !m_serving || m_jobs.empty() || m_jobs.front()->id != job)
        co_return;
    const std::shared_ptr<Job> head = m_jobs.front();
    m_jobs.pop_front();
    head->fail(std::make_exception_ptr(TranslationError(startDomain, startCode, startProblem)));
    m_serving = false;
    kick();
}

QCoro::Task<void> PhoneTranslator::serve(std::shared_ptr<TranslationSession> session)
{
    const QPointer<PhoneTranslator> self(this);
    while (!m_jobs.empty()) {
        const std::shared_ptr<Job> head = m_jobs.front();
        if (!m_configuration || head->pair != *m_configuration)
            break;
        // Taken before anything is awaited: no other loop and no watchdog can take it now.
        m_jobs.pop_front();
        try {
            co_await session->prepare();
            QList<TranslationRequest> requests;
            for (qsizetype i = 0; i < head->texts.size(); ++i)
                requests.append({head->texts[i], QString::number(i)});
            const QList<TranslationResponse> responses = co_await session->translate(std::move(requests));
            QList<QString> texts(head->texts.size());
            for (const TranslationResponse &response : responses) {
                const std::optional<qsizetype> at = response.clientIdentifier ? positionOf(*response.clientIdentifier)
                                                                              : std::nullopt;
                if (at && *at < texts.size())
                    texts[*at] = response.targetText;
            }
            head->finish(std::move(texts));
        } catch (...) {
            head->fail(std::current_exception());
        }
        if (!self)
            co_return;
    }
    m_serving = false;
    kick();
}

void PhoneTranslator::record(QString source, QString result, QString from, QString to)
{
    if (source.isEmpty() || result.isEmpty())
        return;
    takeReading();
    if (!m_history.isEmpty() && sameText(m_history.first().source, source) && sameText(m_history.first().to, to))
        return;
    PhoneTranslation entry;
    entry.id = QUuid::createUuid();
    entry.source = std::move(source);
    entry.result = std::move(result);
    entry.from = std::move(from);
    entry.to = std::move(to);
    entry.date = PhoneTranslation::secondsOf(m_clock());
    if (!m_settled) {
        m_history.prepend(std::move(entry));
        save();
        return;
    }
    // The new entry is kept before any older one, whatever its date: the oldest unsaved one makes
    // room for it. It goes first among the unsaved entries of its instant, as the sort puts it.
    keepUnsaved(unsavedLimit - 1);
    const auto place = std::partition_point(m_history.cbegin(), m_history.cend(), [&](const PhoneTranslation &kept) {
        return kept.date > entry.date || (kept.date == entry.date && kept.saved);
    });
    m_history.insert(place - m_history.cbegin(), std::move(entry));
    publish();
}

void PhoneTranslator::toggleSaved(PhoneTranslation entry)
{
    if (flipInHead(entry))
        return;
    takeReading();
    flip(std::move(entry));
    publish();
}

bool PhoneTranslator::flipInHead(const PhoneTranslation &entry)
{
    if (!m_reading || !m_reading->head)
        return false;
    Head &head = *m_reading->head;
    const auto found = std::find_if(head.entries.cbegin(), head.entries.cend(),
                                    [&](const PhoneTranslation &kept) { return kept.id == entry.id; });
    // Of an entry past the head nothing is known until the whole has been read.
    if (found == head.entries.cend())
        return false;
    const qsizetype at = found - head.entries.cbegin();
    PhoneTranslation flipped = *found;
    flipped.saved = !flipped.saved;
    head.entries[at] = flipped;
    const int more = flipped.saved ? 1 : -1;
    m_reading->savedMore += more;
    if (head.saved >= 0)
        head.saved += more;
    // Among the entries of its instant it goes where the whole list will have it: saved ones
    // first, each kind in its order. None is dropped here: the ones that go are the oldest
    // unsaved, never the head's.
    qsizetype first = at;
    while (first > 0 && head.entries.at(first - 1).date == flipped.date)
        --first;
    qsizetype end = at + 1;
    while (end < head.entries.size() && head.entries.at(end).date == flipped.date)
        ++end;
    std::stable_partition(head.entries.begin() + first, head.entries.begin() + end,
                          [](const PhoneTranslation &kept) { return kept.saved; });
    m_reading->flips.append(flipped);
    emit historyHeadChanged();
    return true;
}

void PhoneTranslator::flip(PhoneTranslation entry)
{
    const auto found = std::find_if(m_history.cbegin(), m_history.cend(),
                                    [&](const PhoneTranslation &kept) { return kept.id == entry.id; });
    // An entry of no date (not a number) has no place by date: the whole list is sorted then.
    if (!m_settled || (found == m_history.cend() && std::isnan(entry.date))) {
        if (found != m_history.cend()) {
            const qsizetype at = found - m_history.cbegin();
            m_history[at].saved = !m_history[at].saved;
        } else {
            entry.saved = true;
            m_history.prepend(std::move(entry));
        }
        resort();
        return;
    }
    // The list is as the last save left it, so only the one entry moves, and only among the
    // entries of its own instant: saved ones go ahead of unsaved ones there.
    if (found != m_history.cend()) {
        const qsizetype at = found - m_history.cbegin();
        const double date = found->date;
        qsizetype first = at;
        while (first > 0 && m_history.at(first - 1).date == date)
            --first;
        qsizetype savedAhead = 0; // saved entries of that instant other than this one
        for (qsizetype i = first; i < m_history.size() && m_history.at(i).date == date; ++i)
            savedAhead += i != at && m_history.at(i).saved;
        m_history[at].saved = !m_history.at(at).saved;
        const qsizetype to = first + savedAhead;
        if (to < at)
            std::rotate(m_history.begin() + to, m_history.begin() + at, m_history.begin() + at + 1);
        else if (to > at)
            std::rotate(m_history.begin() + at, m_history.begin() + at + 1, m_history.begin() + to + 1);
        keepUnsaved(unsavedLimit);
    } else {
        // Ahead of every entry of its instant.
        entry.saved = true;
        const auto place = std::partition_point(m_history.cbegin(), m_history.cend(),
                                                [&](const PhoneTranslation &kept) { return kept.date > entry.date; });
        m_history.insert(place - m_history.cbegin(), std::move(entry));
    }
}

bool PhoneTranslator::settled(const QList<PhoneTranslation> &history)
{
    qsizetype unsaved = 0;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const PhoneTranslation &entry = history.at(i);
        unsaved += !entry.saved;
        if (i == 0)
            continue;
        const PhoneTranslation &before = history.at(i - 1);
        if (!(before.date > entry.date || (before.date == entry.date && (before.saved || !entry.saved))))
            return false;
    }
    return unsaved <= unsavedLimit;
}

void PhoneTranslator::keepUnsaved(qsizetype limit)
{
    qsizetype unsaved = std::count_if(m_history.cbegin(), m_history.cend(),
                                      [](const PhoneTranslation &entry) { return !entry.saved; });
    for (qsizetype i = m_history.size() - 1; i >= 0 && unsaved > limit; --i) {
        if (!m_history.at(i).saved) {
            m_history.remove(i);
            --unsaved;
        }
    }
}

void PhoneTranslator::save()
{
    resort();
    publish();
}

void PhoneTranslator::resort()
{
    QList<PhoneTranslation> kept;
    QList<PhoneTranslation> unsaved;
    for (const PhoneTranslation &entry : std::as_const(m_history))
        (entry.saved ? kept : unsaved).append(entry);
    if (unsaved.size() > unsavedLimit)
        unsaved.resize(unsavedLimit);
    kept.append(unsaved);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PhoneTranslation &a, const PhoneTranslation &b) { return a.date > b.date; });
    m_history = std::move(kept);
    m_settled = settled(m_history);
}

void PhoneTranslator::publish()
{
    emit historyChanged();
    // A long history takes long to encode: the store's writer does it, for the newest only.
    platform::standardDefaults()->setMade(key, [history = m_history]() -> std::optional<QByteArray> {
        try {
            return wire::encode(history);
        } catch (const wire::EncodeError &) {
            return std::nullopt;
        }
    });
}
