#include "mypages/MyPages.h"

#include "kit/LookColors.h"
#include "platform/Defaults.h"

#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QtConcurrent>

namespace {

QList<KeyedRole<MyPage>> pageRoles()
{
    return {KeyedRole<MyPage>::of("id", [](const MyPage &page) { return page.id.toString(QUuid::WithoutBraces); }),
            KeyedRole<MyPage>::of("title", [](const MyPage &page) { return page.title; }),
            KeyedRole<MyPage>::of("symbol", [](const MyPage &page) { return page.symbol; }),
            KeyedRole<MyPage>::of("color", [](const MyPage &page) { return MyPages::colorOf(page.color); })};
}

// The stored bytes, none when nothing is stored.
std::optional<QByteArray> storedBytes()
{
    const QVariant stored = platform::standardDefaults()->value(MyPages::storedKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

// What `bytes` decode to; on any thread.
std::optional<QList<MyPage>> decoded(const QByteArray &bytes)
{
    return wire::tryDecode<QList<MyPage>>(bytes);
}

// The list `read` from `bytes`. One that does not read stays empty, as if nothing were stored;
// what was stored is kept aside under the first free key, unless a key already keeps these very
// bytes (the same list met again at the next start).
QList<MyPage> readOrKeptAside(const QByteArray &bytes, std::optional<QList<MyPage>> read)
{
    if (read)
        return std::move(*read);
    platform::standardDefaults()->keepAside(MyPages::storedKey, bytes);
    return {};
}

} // namespace

QString MyPages::unreadableKeyAt(int n)
{
    return platform::Defaults::asideKey(storedKey, n);
}

namespace MyBlockKinds {

QString rawValue(MyBlock::Kind kind)
{
    switch (kind) {
    case MyBlock::Kind::command:
        return QStringLiteral("command");
    case MyBlock::Kind::link:
        return QStringLiteral("link");
    case MyBlock::Kind::note:
        return QStringLiteral("note");
    }
    return {};
}

std::optional<MyBlock::Kind> fromRawValue(const QString &text)
{
    for (MyBlock::Kind kind : allCases) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace MyBlockKinds

// The stored list as the pool reads it.
struct MyPages::Reading
{
    QByteArray bytes;
    QFuture<std::optional<QList<MyPage>>> read;
};

MyPages::MyPages() : m_rows([](const MyPage &page) { return page.id; }, pageRoles())
{
    connect(platform::standardDefaults(), &platform::Defaults::written, this, &MyPages::showWritten);
    const std::optional<QByteArray> bytes = storedBytes();
    if (!bytes)
        return;
    if (bytes->size() < readElsewhereFrom) {
        m_pages = readOrKeptAside(*bytes, decoded(*bytes));
        m_rows.setRows(m_pages);
        return;
    }
    m_reading = std::make_unique<Reading>();
    m_reading->bytes = *bytes;
    m_reading->read = QtConcurrent::run([bytes = *bytes] { return decoded(bytes); });
    // Read, the list is told; unless someone waited for it meanwhile, who took it then.
    auto *watcher = new QFutureWatcher<std::optional<QList<MyPage>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (settleReading())
            publish();
    });
    watcher->setFuture(m_reading->read);
}

MyPages::~MyPages() = default;

bool MyPages::settleReading() const
{
    if (!m_reading)
        return false;
    const std::unique_ptr<Reading> reading = std::exchange(m_reading, nullptr);
    m_pages = readOrKeptAside(reading->bytes, reading->read.result());
    return true;
}

void MyPages::takeReading() const
{
    // Told from the event loop: the caller is in the middle of reading the list.
    if (settleReading())
        QMetaObject::invokeMethod(const_cast<MyPages *>(this), &MyPages::publish, Qt::QueuedConnection);
}

const QList<MyPage> &MyPages::pages() const
{
    takeReading();
    return m_pages;
}

void MyPages::setPages(QList<MyPage> pages)
{
    // What the pool is still reading is older than this: it is let go unread.
    m_reading.reset();
    m_pages = std::move(pages);
    publish();
}

std::optional<MyPage> MyPages::page(const QUuid &id) const
{
    takeReading();
    for (const MyPage &page : m_pages) {
        if (page.id == id)
            return page;
    }
    return std::nullopt;
}

void MyPages::update(const MyPage &page)
{
    takeReading();
    for (MyPage &stored : m_pages) {
        if (stored.id == page.id) {
            stored = page;
            publish();
            save();
            return;
        }
    }
}

void MyPages::save() const
{
    takeReading();
    // Encoded by the store's writer: a thousand pages take longer than a frame.
    platform::standardDefaults()->setMade(storedKey, [pages = m_pages]() -> std::optional<QByteArray> {
        try {
            return wire::encode(pages);
        } catch (const wire::EncodeError &) {
            return std::nullopt;
        }
    });
}

void MyPages::showWritten()
{
    const QString problem = platform::standardDefaults()->failed(storedKey) ? unsavedProblem : QString();
    if (problem == m_saveProblem)
        return;
    m_saveProblem = problem;
    emit saveProblemChanged();
}

int MyPages::drawFromSystem(int bound)
{
    return int(QRandomGenerator::system()->bounded(quint32(bound)));
}

QColor MyPages::colorOf(quint32 color)
{
    return colorFromHex(color & 0xFFFFFF);
}

void MyPages::publish()
{
    m_rows.setRows(m_pages);
    emit pagesChanged();
}
