#include "link/OrderedSecrets.h"

#include "cancel/CancelToken.h"

OrderedSecrets::OrderedSecrets(std::shared_ptr<platform::SecretStore> inner) : m_inner(std::move(inner)) {}

// Each operation holds its own share of the lines and of the store beneath, so this store may go
// away while its operations run.

QCoro::Task<std::optional<QByteArray>> OrderedSecrets::read(QString service, QString account)
{
    const auto inner = m_inner;
    const Lines::Turn turn = co_await m_lines->take({service, account});
    co_return co_await inner->read(service, account);
}

QCoro::Task<bool> OrderedSecrets::save(QString service, QString account, QByteArray bytes)
{
    const auto inner = m_inner;
    const Lines::Turn turn = co_await m_lines->take({service, account});
    co_return co_await inner->save(service, account, bytes);
}

QCoro::Task<> OrderedSecrets::remove(QString service, QString account)
{
    const auto inner = m_inner;
    const Lines::Turn turn = co_await m_lines->take({service, account});
    co_await inner->remove(service, account);
}

bool OrderedSecrets::Lines::Awaiter::await_ready()
{
    // A free item gets a line at once, and the asking operation runs straight away.
    if (lines->m_waiting.contains(item))
        return false;
    lines->m_waiting.insert(item, {});
    return true;
}

void OrderedSecrets::Lines::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    lines->m_waiting[item].push_back(waiter);
}

OrderedSecrets::Lines::Turn::~Turn()
{
    if (m_lines)
        m_lines->pass(m_item);
}

void OrderedSecrets::Lines::pass(const Item &item)
{
    const auto line = m_waiting.find(item);
    if (line == m_waiting.end())
        return;
    if (line->empty()) {
        m_waiting.erase(line);
        return;
    }
    const std::coroutine_handle<> next = line->front();
    line->pop_front();
    // The next operation runs on the event loop's next turn, never inside the one that ended.
    resumeFromEventLoop(next);
}
