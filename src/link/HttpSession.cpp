#include "link/HttpSession.h"

#include <QSocketNotifier>
#include <QTimer>

#include "link/CurlEngine.h"
#include "platform/EngineLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// libcurl, loaded with the first exchange of the run; null when its engine is missing.
const CurlEngine *curlEngine()
{
    static const CurlEngine *const loaded = [] {
        const CurlEngine *engine = platform::engineTable<CurlEngine>(curlEngineFile, "kx_curl_engine");
        if (engine)
            engine->globalInit(CURL_GLOBAL_DEFAULT);
        return engine;
    }();
    return loaded;
}

// Drives of curl from its timer, over every session.
std::atomic<quint64> timerDrives = 0;

// Only once an exchange has found the engine there.
const CurlEngine &curl()
{
    return *curlEngine();
}

// Resumes `waiter` from the event loop of `context`'s thread (the session's), so nothing of curl's
// or of whoever ended the transfer is on the stack when the caller goes on (and perhaps lets the
// session go).
void resumeLater(QObject *context, std::coroutine_handle<> waiter)
{
    QMetaObject::invokeMethod(
        context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

milliseconds idleLimitOf(double seconds)
{
    // A time-out that small still has to end the exchange.
    const double ms = std::ceil(seconds * 1000.0);
    if (!(ms >= 1.0))
        return milliseconds(1);
    return milliseconds(ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms));
}

HttpOutcome outcomeOf(HttpOutcome::Kind kind, QString detail = {})
{
    HttpOutcome outcome;
    outcome.kind = kind;
    outcome.detail = std::move(detail);
    return outcome;
}

bool startsWithName(QByteArrayView line, QByteArrayView name)
{
    return line.size() > name.size() && line[name.size()] == ':'
        && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

// A Content-Length value: one length, or a list of equal ones. Nothing else is a length.
std::optional<qint64> lengthOf(QByteArrayView value)
{
    std::optional<qint64> length;
    for (const QByteArray &part : value.toByteArray().split(',')) {
        const QByteArray digits = part.trimmed();
        if (digits.isEmpty() || digits.size() > 18
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const qint64 number = digits.toLongLong();
        if (length && *length != number)
            return std::nullopt;
        length = number;
    }
    return length;
}

constexpr QByteArrayView lengthHeader = "Content-Length";
constexpr QByteArrayView locationHeader = "Location";

// Told of the sockets of the connections curl makes, from their making to their closing.
class ConnectionSockets
{
public:
    virtual void made(curl_socket_t socket) = 0;
    // Before curl closes it.
    virtual void closing(curl_socket_t socket) = 0;

protected:
    ~ConnectionSockets() = default;
};

// Easy handles kept from one exchange to the next: making and freeing one costs more than a small
// exchange does, and so does setting up one anew. A handle keeps what every exchange of the
// session sets alike from its making; each exchange sets only what is its own, over the last one's.
// Its connections stay in the multi handle's cache either way.
class EasyHandles
{
public:
    // The handles tell `sockets` of the connections they make and close.
    explicit EasyHandles(ConnectionSockets &sockets) : m_sockets(sockets) {}
    ~EasyHandles()
    {
        for (CURL *easy : m_spare)
            curl().easyCleanup(easy);
    }
    EasyHandles(const EasyHandles &) = delete;
    EasyHandles &operator=(const EasyHandles &) = delete;

    CURL *take()
    {
        if (m_spare.empty())
            return made();
        CURL *easy = m_spare.back();
        m_spare.pop_back();
        return easy;
    }

    // Only a handle that is in no multi handle.
    void giveBack(CURL *easy)
    {
        if (m_spare.size() >= kept) {
            curl().easyCleanup(easy);
            return;
        }
        // The exchange's own error buffer goes with it.
        curl().easySetopt(easy, CURLOPT_ERRORBUFFER, static_cast<char *>(nullptr));
        m_spare.push_back(easy);
    }

private:
    CURL *made();

    // More than the exchanges a session usually has in flight at once.
    static constexpr size_t kept = 8;
    ConnectionSockets &m_sockets;
    std::vector<CURL *> m_spare;
};

// The header lines curl sends, made once for the headers a session's exchanges keep asking for:
// a transfer holds the list it was given for as long as curl may read it.
class HeaderLines
{
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using List = std::shared_ptr<curl_slist>;

    List of(const Headers &headers)
    {
        if (m_list && headers == m_headers)
            return m_list;
        m_headers = headers;
        m_list = make(headers);
        return m_list;
    }

private:
    static List make(const Headers &headers)
    {
        curl_slist *lines = nullptr;
        bool hasEncoding = false;
        bool hasType = false;
        for (const auto &[name, value] : headers) {
            hasEncoding |= name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
            hasType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
            // curl reads "Name:" as "leave the header out"; "Name;" sends it empty.
            const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
            lines = curl().slistAppend(lines, line.constData());
        }
        // Exactly the headers asked for: none of curl's own, and no encoding to undo.
        if (!hasEncoding)
            lines = curl().slistAppend(lines, "Accept-Encoding: identity");
        if (!hasType)
            lines = curl().slistAppend(lines, "Content-Type:");
        lines = curl().slistAppend(lines, "Accept:");
        lines = curl().slistAppend(lines, "Expect:");
        return List(lines, curl().slistFreeAll);
    }

    Headers m_headers;
    List m_list;
};

// A reply's head is a few lines; one that goes on and on is not an answer.
constexpr qsizetype maxHeadBytes = 64 * 1024;

// What curl reads from a socket at a time and hands the body callback, at most, for each transfer
// in flight: at its own 16 KiB a reply of 10 MB came in some 640 reads, each a turn of the event
// loop. Every transfer asks for the same size, as a handle kept from one exchange to the next may
// keep the buffer curl made for it at the size of then.
constexpr long receiveBufferBytes = 1024 * 1024;

// One exchange in flight: its easy handle and what curl's callbacks write into. Lives in the frame
// of the exchange that made it, which stays suspended until the transfer has left the multi handle.
class Transfer
{
public:
    enum class Ending { None, Finished, TimedOut, Cancelled };

    // Runs on a handle from `handles` and gives it back when it goes. `url` is the exchange's,
    // encoded.
    // `expectedBody` is the size the body is first given room for when the reply declares no
    // length (the last reply's: a session's replies tend to be alike).
    // A waiter resumed later goes on from the event loop of `context`'s thread.
    Transfer(const HttpExchange &exchange, const QByteArray &url, EasyHandles &handles, HeaderLines &lines,
             qsizetype expectedBody, QObject *context);
    ~Transfer();
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // Sets on a new handle what every transfer on it has alike, telling `sockets` of the
    // connections it makes and closes.
    static void configure(CURL *easy, ConnectionSockets &sockets);

    CURL *easy() const { return m_easy; }
    Ending ending() const { return m_ending; }
    // The body's size once outcome() has taken it.
    qsizetype bodySize() const { return m_bodySize; }
    // When the transfer will have gone quiet for its whole idle limit, unless something moves.
    Clock::time_point idleDeadline() const { return m_lastActivity + m_idleLimit; }

    // How a waiter goes on once its transfer has ended.
    enum class Resume {
        Now,   // from here: the event loop called the session, and nothing else is on the stack
        Later, // from the event loop, once whoever ended the transfer is done
    };
    // Marks the transfer ended (it has already left the multi handle) and resumes its waiter.
    void end(Ending ending, CURLcode result, Resume resume);
    HttpOutcome outcome();

    auto ended()
    {
        struct Awaiter
        {
            Transfer *transfer;
            bool await_ready() const noexcept { return transfer->m_ending != Ending::None; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { transfer->m_waiter = waiter; }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

private:
    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onPrerequisite(void *self, char *, char *, int, int);
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);
    static int onSocketMade(void *sockets, curl_socket_t socket, curlsocktype purpose);
    static int onSocketClose(void *sockets, curl_socket_t socket);

    bool takeHeader(QByteArrayView line);
    bool takeBody(const char *data, size_t size);
    void touch() { m_lastActivity = Clock::now(); }
    bool isMalformed(CURLcode result) const;

    EasyHandles &m_handles;
    QObject *m_context;
    CURL *m_easy = nullptr;
    HeaderLines::List m_headers;
    QByteArray m_upload;
    curl_off_t m_uploadSeen = 0;
    bool m_sent = false;
    bool m_refusedResend = false;
    std::array<char, CURL_ERROR_SIZE> m_error{};

    QByteArray m_body;
    qsizetype m_expectedBody = 0;
    qsizetype m_bodySize = 0;
    qsizetype m_headBytes = 0;
    std::optional<qint64> m_declaredLength;
    QByteArray m_location;
    qint64 m_cap = HttpSession::maxReplyBytes;
    bool m_headEnded = false;
    bool m_overCap = false;
    QString m_malformed; // why the reply is not usable HTTP, when our own checks found it so

    milliseconds m_idleLimit;
    Clock::time_point m_lastActivity = Clock::now();

    Ending m_ending = Ending::None;
    CURLcode m_result = CURLE_OK;
    std::coroutine_handle<> m_waiter;
};

void Transfer::configure(CURL *easy, ConnectionSockets &sockets)
{
    const auto set = [easy](CURLoption option, auto value) { curl().easySetopt(easy, option, value); };
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_PROXY, ""); // the computer is on the network it is reached on, never behind a proxy
    set(CURLOPT_NOSIGNAL, 1L);
    // Ending a transfer while a name is being looked up must not wait for the lookup's thread.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_TCP_NODELAY, 1L);
    set(CURLOPT_BUFFERSIZE, receiveBufferBytes);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    set(CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    set(CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocketMade);
    set(CURLOPT_SOCKOPTDATA, &sockets);
    set(CURLOPT_CLOSESOCKETFUNCTION, &Transfer::onSocketClose);
    set(CURLOPT_CLOSESOCKETDATA, &sockets);
}

Transfer::Transfer(const HttpExchange &exchange, const QByteArray &url, EasyHandles &handles, HeaderLines &lines,
                   qsizetype expectedBody, QObject *context)
    : m_handles(handles)
    , m_context(context)
    , m_easy(handles.take())
    , m_headers(lines.of(exchange.headers))
    , m_expectedBody(expectedBody)
    , m_cap(exchange.maxBody > 0 ? std::min<qint64>(exchange.maxBody, HttpSession::maxReplyBytes)
                                 : HttpSession::maxReplyBytes)
    , m_idleLimit(idleLimitOf(exchange.timeout))
{
    // Every option set here is set by every transfer, over what the handle's last one left.
    const auto set = [this](CURLoption option, auto value) { curl().easySetopt(m_easy, option, value); };
    set(CURLOPT_PRIVATE, this);
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_ERRORBUFFER, m_error.data());
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_HTTPHEADER, m_headers.get());

    if (exchange.method == "GET") {
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_CUSTOMREQUEST, static_cast<char *>(nullptr));
        set(CURLOPT_PREREQFUNCTION, static_cast<curl_prereq_callback>(nullptr));
        return;
    }
    // When a reused connection closes before the answer, curl sends the request again on a new
    // one by itself. Only the session decides whether the same bytes go out again.
    set(CURLOPT_PREREQFUNCTION, &Transfer::onPrerequisite);
    set(CURLOPT_PREREQDATA, this);
    m_upload = exchange.body; // curl reads the bytes from here, uncopied
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_upload.size()));
    set(CURLOPT_POSTFIELDS, m_upload.constData());
    set(CURLOPT_UPLOAD_BUFFERSIZE, long(std::clamp<qsizetype>(m_upload.size(), 64 * 1024, 2 * 1024 * 1024)));
    set(CURLOPT_CUSTOMREQUEST, exchange.method == "POST" ? static_cast<const char *>(nullptr)
                                                         : exchange.method.constData());
}

Transfer::~Transfer()
{
    m_handles.giveBack(m_easy);
}

void Transfer::end(Ending ending, CURLcode result, Resume resume)
{
    if (m_ending != Ending::None)
        return;
    m_ending = ending;
    m_result = result;
    const std::coroutine_handle<> waiter = std::exchange(m_waiter, nullptr);
    if (!waiter)
        return;
    // The waiter may end the exchange and free this transfer: nothing of it is touched after.
    if (resume == Resume::Now)
        waiter.resume();
    else
        resumeLater(m_context, waiter);
}

size_t Transfer::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    transfer->touch();
    return transfer->takeBody(data, size * count) ? size * count : 0;
}

size_t Transfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<Transfer *>(self);
    transfer->touch();
    return transfer->takeHeader(QByteArrayView(data, qsizetype(size * count))) ? size * count : 0;
}

int Transfer::onPrerequisite(void *self, char *, char *, int, int)
{
    auto *transfer = static_cast<Transfer *>(self);
    if (transfer->m_sent) {
        transfer->m_refusedResend = true;
        return CURL_PREREQFUNC_ABORT;
    }
    transfer->m_sent = true;
    return CURL_PREREQFUNC_OK;
}

int Transfer::onSocketMade(void *sockets, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<ConnectionSockets *>(sockets)->made(socket);
    return CURL_SOCKOPT_OK;
}

int Transfer::onSocketClose(void *sockets, curl_socket_t socket)
{
    static_cast<ConnectionSockets *>(sockets)->closing(socket);
    return ::close(socket);
}

int Transfer::onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto *transfer = static_cast<Transfer *>(self);
    if (uploaded != transfer->m_uploadSeen) {
        transfer->m_uploadSeen = uploaded;
        transfer->touch();
    }
    return 0;
}

// One line of a reply's head; false stops the transfer.
bool Transfer::takeHeader(QByteArrayView line)
{
    m_headBytes += line.size();
    if (m_headBytes > maxHeadBytes) {
        m_malformed = QStringLiteral("The reply's head is too large.");
        return false;
    }
    if (line.startsWith("HTTP/")) { // a new head: after an interim 1xx answer, the final one
        m_headEnded = false;
        m_declaredLength.reset();
        m_location.clear();
        return true;
    }
    if (m_headEnded) // trailers of a chunked body
        return true;
    if (line == "\r\n" || line == "\n") {
        m_headEnded = true;
        return true;
    }
    if (startsWithName(line, locationHeader)) {
        m_location = line.sliced(locationHeader.size() + 1).trimmed().toByteArray();
        return true;
    }
    if (!startsWithName(line, lengthHeader))
        return true;
    const std::optional<qint64> length = lengthOf(line.sliced(lengthHeader.size() + 1));
    if (!length || (m_declaredLength && *m_declaredLength != *length)) {
        m_malformed = QStringLiteral("The reply's length is not one number.");
        return false;
    }
    m_declaredLength = length;
    if (*length > m_cap) {
        m_overCap = true;
        return false;
    }
    return true;
}

// Keeps the body within the cap, and its buffer too: it is made once at the declared length, or
// at the size expected, and grows by doubling, never past the cap and its slack.
bool Transfer::takeBody(const char *data, size_t size)
{
    const qint64 needed = qint64(m_body.size()) + qint64(size);
    if (needed > m_cap) {
        m_overCap = true;
        m_body.clear();
        m_body.squeeze();
        return false;
    }
    if (needed + HttpSession::bodySlack > m_body.capacity()) {
        const qint64 grown = m_body.capacity() > 0 ? 2 * qint64(m_body.capacity()) : qint64(m_expectedBody);
        const qint64 wanted = std::max<qint64>(needed, m_declaredLength.value_or(grown));
        m_body.reserve(qsizetype(std::min<qint64>(wanted, m_cap) + HttpSession::bodySlack));
    }
    m_body.append(data, qsizetype(size));
    return true;
}

bool Transfer::isMalformed(CURLcode result) const
{
    switch (result) {
    case CURLE_WEIRD_SERVER_REPLY: // a broken status line or header
    case CURLE_UNSUPPORTED_PROTOCOL: // the URL was http(s), so: an answer that is not HTTP (0.9)
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY: // what curl reports for a head line longer than it takes
        return true;
    case CURLE_RECV_ERROR: {
        // A socket error leaves its errno; a body whose chunks do not parse leaves none.
        long osError = 0;
        curl().easyGetinfo(m_easy, CURLINFO_OS_ERRNO, &osError);
        return osError == 0;
    }
    default:
        return false;
    }
}

HttpOutcome Transfer::outcome()
{
    if (m_ending == Ending::TimedOut)
        return outcomeOf(HttpOutcome::Kind::Unreachable, QStringLiteral("No answer within the time-out."));
    if (m_overCap)
        return outcomeOf(HttpOutcome::Kind::Malformed, QStringLiteral("The reply is too large."));
    if (!m_malformed.isEmpty())
        return outcomeOf(HttpOutcome::Kind::Malformed, m_malformed);
    if (m_refusedResend)
        return outcomeOf(HttpOutcome::Kind::Unreachable, QStringLiteral("The connection closed before the answer."));
    if (m_result != CURLE_OK) {
        QString detail = QString::fromUtf8(m_error.data());
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl().easyStrerror(m_result));
        return outcomeOf(isMalformed(m_result) ? HttpOutcome::Kind::Malformed : HttpOutcome::Kind::Unreachable, detail);
    }
    if (!m_headEnded) // curl takes a head that the connection's close cut short for a whole one
        return outcomeOf(HttpOutcome::Kind::Unreachable, QStringLiteral("The connection closed inside the reply."));
    long status = 0;
    curl().easyGetinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 100 || status > 999)
        return outcomeOf(HttpOutcome::Kind::Malformed, QStringLiteral("The reply has no status."));
    HttpOutcome outcome = outcomeOf(HttpOutcome::Kind::Reply);
    outcome.status = int(status);
    outcome.location = std::move(m_location);
    m_bodySize = m_body.size();
    outcome.body = std::move(m_body);
    return outcome;
}

CURL *EasyHandles::made()
{
    CURL *easy = curl().easyInit();
    if (easy)
        Transfer::configure(easy, m_sockets);
    return easy;
}

} // namespace

// The multi handle and what drives it from the event loop: a notifier per socket and direction
// curl watches, one single-shot timer for the time-outs curl keeps, and one for the idle limits of
// the transfers in flight.
struct HttpSession::Multi final : ConnectionSockets
{
    // A socket's notifiers live as long as the socket: switched on and off as curl watches it.
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
        // A kept connection between exchanges. Its read notifier stays on, so the next exchange
        // on it does not wake the event loop twice to switch it off and on again; it goes off
        // when the socket stirs (the computer closing it), curl not watching it then.
        bool parked = false;
    };

    // Declared first, so its handles go after the multi handle they were used in.
    EasyHandles easies{*this};
    HeaderLines headerLines;
    HttpSession &owner;
    // The address last asked for, encoded: a session's exchanges go to a few addresses.
    QUrl lastUrl;
    QByteArray lastEncoded;
    CURLM *handle = nullptr;
    QTimer timer;
    // Whether curl set or stopped `timer` since the last drive began.
    bool timerTold = false;
    // Wakes at the earliest idle deadline of the transfers in flight, which activity only moves
    // later: one timer for them all, so an exchange starts and stops none of its own.
    QTimer idleTimer;
    std::vector<Transfer *> inFlight;
    // The size of the last reply's body.
    qsizetype lastBody = 0;
    // How deep the calls from the event loop into curl go: a waiter resumed from one may start
    // the next exchange, which drives curl again from inside it.
    int acting = 0;
    std::map<curl_socket_t, Watch> watches;
    std::set<curl_socket_t> connections; // sockets curl made for connections and has not closed
    // Notifiers of sockets that closed or that curl no longer watches. Switched off at once,
    // deleted at the next turn: one of them may be the notifier whose signal is running.
    std::vector<std::unique_ptr<QSocketNotifier>> retired;

    explicit Multi(HttpSession &session) : owner(session)
    {
        handle = curl().multiInit();
        curl().multiSetopt(handle, CURLMOPT_SOCKETFUNCTION, &Multi::onSocket);
        curl().multiSetopt(handle, CURLMOPT_SOCKETDATA, this);
        curl().multiSetopt(handle, CURLMOPT_TIMERFUNCTION, &Multi::onTimer);
        curl().multiSetopt(handle, CURLMOPT_TIMERDATA, this);
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++timerDrives;
            act(CURL_SOCKET_TIMEOUT, 0, Transfer::Resume::Now);
        });
        idleTimer.setSingleShot(true);
        idleTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&idleTimer, &QTimer::timeout, [this] { endIdle(); });
    }

    ~Multi()
    {
        // Closes the cached connections, telling onSocket and closing() about each socket.
        curl().multiCleanup(handle);
    }

    Multi(const Multi &) = delete;
    Multi &operator=(const Multi &) = delete;

    static int onSocket(CURL *, curl_socket_t socket, int what, void *self, void *)
    {
        static_cast<Multi *>(self)->watch(socket, what);
        return 0;
    }

    // curl forbids driving the multi handle from here: only (re)arm the timer.
    static int onTimer(CURLM *, long ms, void *self)
    {
        auto *multi = static_cast<Multi *>(self);
        multi->timerTold = true;
        if (ms < 0)
            multi->timer.stop();
        else
            multi->timer.start(int(std::min<long>(ms, std::numeric_limits<int>::max())));
        return 0;
    }

    const QByteArray &encoded(const QUrl &url)
    {
        if (url != lastUrl || lastEncoded.isEmpty()) {
            lastUrl = url;
            lastEncoded = url.toEncoded();
        }
        return lastEncoded;
    }

    void made(curl_socket_t socket) override { connections.insert(socket); }

    void closing(curl_socket_t socket) override
    {
        connections.erase(socket);
        forget(socket);
    }

    void retire(std::unique_ptr<QSocketNotifier> &notifier)
    {
        if (!notifier)
            return;
        notifier->setEnabled(false);
        retired.push_back(std::move(notifier));
    }

    void forget(curl_socket_t socket)
    {
        const auto found = watches.find(socket);
        if (found == watches.end())
            return;
        retire(found->second.read);
        retire(found->second.write);
        watches.erase(found);
    }

    void watch(curl_socket_t socket, int what)
    {
        if (what == CURL_POLL_REMOVE) {
            const auto found = watches.find(socket);
            // Only a connection's socket is told closing() about; any other goes now.
            if (found == watches.end() || !connections.contains(socket))
                return forget(socket);
            found->second.parked = found->second.read && found->second.read->isEnabled();
            if (found->second.write)
                found->second.write->setEnabled(false);
            return;
        }
        Watch &watch = watches[socket];
        watch.parked = false;
        follow(watch.read, socket, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0, CURL_CSELECT_IN);
        follow(watch.write, socket, QSocketNotifier::Write, (what & CURL_POLL_OUT) != 0, CURL_CSELECT_OUT);
    }

    void follow(std::unique_ptr<QSocketNotifier> &notifier, curl_socket_t socket, QSocketNotifier::Type type,
                bool wanted, int event)
    {
        if (!notifier && wanted) {
            notifier = std::make_unique<QSocketNotifier>(qintptr(socket), type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated,
                             [this, socket, event] { activated(socket, event); });
        }
        if (notifier)
            notifier->setEnabled(wanted);
    }

    void activated(curl_socket_t socket, int event)
    {
        const auto found = watches.find(socket);
        if (found != watches.end() && found->second.parked) {
            found->second.parked = false;
            found->second.read->setEnabled(false);
            return;
        }
        act(socket, event, Transfer::Resume::Now);
    }

    // Drives curl for `socket` and hands the transfers that finished their results. Called from
    // the event loop (a notifier or the timer), a finished transfer's waiter goes on from here:
    // the session is held meanwhile, so the waiter may let it go. Every caller calls this last.
    void act(curl_socket_t socket, int events, Transfer::Resume resume)
    {
        std::shared_ptr<HttpSession> held;
        if (resume == Transfer::Resume::Now) {
            held = owner.weak_from_this().lock();
            if (!held)
                resume = Transfer::Resume::Later;
        }
        // Only the outermost call clears them: a notifier retired by an inner one may be the one
        // whose signal the outer call runs in.
        if (acting++ == 0)
            retired.clear(); // none of them is switched on, so none is the one that called
        int running = 0;
        timerTold = false;
        curl().multiSocketAction(handle, socket, events, &running);
        // A drive on curl's time-out makes curl tell the time-out still to come, whatever it
        // told before, but it tells nothing when none is to come: the timer armed before (the
        // one a new transfer asks for, already run by add()) would wake the loop for nothing.
        if (socket == CURL_SOCKET_TIMEOUT && !timerTold)
            timer.stop();
        collect(resume);
        --acting;
        // When the waiters let the session go, it goes as this returns: nothing of it is touched
        // after, and Qt lets a notifier or a timer be deleted inside its own signal.
    }

    // Hands every finished transfer its result; called only outside curl's callbacks.
    void collect(Transfer::Resume resume)
    {
        int left = 0;
        while (CURLMsg *message = curl().multiInfoRead(handle, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL *easy = message->easy_handle;
            const CURLcode result = message->data.result;
            char *transfer = nullptr;
            curl().easyGetinfo(easy, CURLINFO_PRIVATE, &transfer);
            end(*reinterpret_cast<Transfer *>(transfer), Transfer::Ending::Finished, result, resume);
        }
    }

    // Takes the transfer out of the multi handle and resumes its exchange as `resume` says. A
    // transfer that has not finished loses its connection here, at once.
    void end(Transfer &transfer, Transfer::Ending ending, CURLcode result, Transfer::Resume resume)
    {
        if (transfer.ending() != Transfer::Ending::None)
            return;
        curl().multiRemoveHandle(handle, transfer.easy());
        // The idle timer stays as it is: the next exchange is likely to want it about then, and
        // once it wakes with nothing in flight it stops.
        std::erase(inFlight, &transfer);
        transfer.end(ending, result, resume);
    }

    void wakeForIdle(Clock::time_point deadline)
    {
        const milliseconds wait = std::max(milliseconds(0), std::chrono::ceil<milliseconds>(deadline - Clock::now()));
        if (!idleTimer.isActive() || milliseconds(idleTimer.remainingTime()) > wait)
            idleTimer.start(wait);
    }

    // Ends the transfers that went quiet for their whole idle limit, and wakes again for the rest.
    void endIdle()
    {
        const Clock::time_point now = Clock::now();
        std::vector<Transfer *> quiet;
        std::optional<Clock::time_point> next;
        for (Transfer *transfer : inFlight) {
            if (transfer->idleDeadline() <= now)
                quiet.push_back(transfer);
            else if (!next || transfer->idleDeadline() < *next)
                next = transfer->idleDeadline();
        }
        // Their waiters go on later, so none of them is freed while this runs.
        for (Transfer *transfer : quiet)
            end(*transfer, Transfer::Ending::TimedOut, CURLE_OPERATION_TIMEDOUT, Transfer::Resume::Later);
        if (next)
            wakeForIdle(*next);
    }

    bool add(Transfer &transfer)
    {
        if (curl().multiAddHandle(handle, transfer.easy()) != CURLM_OK)
            return false;
        inFlight.push_back(&transfer);
        wakeForIdle(transfer.idleDeadline());
        // Starts the transfer now: curl would start it only on its timer, a turn of the event
        // loop later. Nothing of curl's is on the stack here, but the caller is: a transfer that
        // ends at once goes on from the event loop.
        act(CURL_SOCKET_TIMEOUT, 0, Transfer::Resume::Later);
        return true;
    }
};

namespace {
std::atomic<int> live = 0;

// Counts one exchange for its whole life, whichever way it ends.
struct LiveExchange
{
    LiveExchange() { ++live; }
    ~LiveExchange() { --live; }
    LiveExchange(const LiveExchange &) = delete;
    LiveExchange &operator=(const LiveExchange &) = delete;
};
} // namespace

HttpSession::HttpSession() = default;

HttpSession::Multi &HttpSession::multi()
{
    if (!m_multi)
        m_multi = std::make_unique<Multi>(*this);
    return *m_multi;
}

int HttpSession::liveExchanges()
{
    return live;
}

quint64 HttpSession::drivesOnCurlsTimer()
{
    return timerDrives;
}

HttpSession::~HttpSession() = default;

QCoro::Task<HttpOutcome> HttpSession::exchange(HttpExchange exchange, CancelToken cancel)
{
    const LiveExchange counted;
    if (cancel.isCancelled())
        co_return outcomeOf(HttpOutcome::Kind::Cancelled);
    if (!curlEngine())
        co_return outcomeOf(HttpOutcome::Kind::Unreachable, QStringLiteral("The request could not be started."));
    // Keeps the multi handle alive until this transfer has left it.
    const std::shared_ptr<HttpSession> self = shared_from_this();
    Multi &multi = this->multi();
    Transfer transfer(exchange, multi.encoded(exchange.url), multi.easies, multi.headerLines, multi.lastBody,
                      &multi.timer);
    if (!multi.add(transfer))
        co_return outcomeOf(HttpOutcome::Kind::Unreachable, QStringLiteral("The request could not be started."));
    bool cancelled = false;
    const auto registration = cancel.onCancel([&multi, &transfer, &cancelled] {
        cancelled = true;
        multi.end(transfer, Transfer::Ending::Cancelled, CURLE_OK, Transfer::Resume::Later);
    });

    co_await transfer.ended();

    if (cancelled)
        co_return outcomeOf(HttpOutcome::Kind::Cancelled);
    HttpOutcome outcome = transfer.outcome();
    if (outcome.kind == HttpOutcome::Kind::Reply)
        multi.lastBody = transfer.bodySize();
    co_return outcome;
}
