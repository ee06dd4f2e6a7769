#pragma once

#include "platform/SecretStore.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <coroutine>
#include <deque>
#include <memory>

// A secret store that carries out the operations on one item one after another, in the order
// they were asked for: a save waits for the removal asked before it, and a read sees every write
// asked before it. The system's store may answer late and in any order; without this a removal
// from an unpairing could land after the next pairing saved the same item. Operations on
// different items run side by side. Main thread only.
class OrderedSecrets final : public platform::SecretStore
{
public:
    explicit OrderedSecrets(std::shared_ptr<platform::SecretStore> inner);

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override;
    QCoro::Task<bool> save(QString service, QString account, QByteArray bytes) override;
    QCoro::Task<> remove(QString service, QString account) override;

private:
    using Item = QPair<QString, QString>; // service, account

    // The operations waiting for their turn, item by item. An item has a line while one of its
    // operations runs.
    class Lines : public std::enable_shared_from_this<Lines>
    {
    public:
        // Held by the running operation; passes the turn on when it goes.
        class Turn
        {
        public:
            Turn(std::shared_ptr<Lines> lines, Item item) : m_lines(std::move(lines)), m_item(std::move(item)) {}
            Turn(Turn &&) = default;
            Turn(const Turn &) = delete;
            Turn &operator=(const Turn &) = delete;
            ~Turn();

        private:
            std::shared_ptr<Lines> m_lines;
            Item m_item;
        };

        struct Awaiter
        {
            std::shared_ptr<Lines> lines;
            Item item;
            bool await_ready();
            void await_suspend(std::coroutine_handle<> waiter);
            Turn await_resume() { return Turn(lines, item); }
        };
        Awaiter take(Item item) { return Awaiter{shared_from_this(), std::move(item)}; }

    private:
        void pass(const Item &item);

        QHash<Item, std::deque<std::coroutine_handle<>>> m_waiting;
    };

    std::shared_ptr<platform::SecretStore> m_inner;
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};
