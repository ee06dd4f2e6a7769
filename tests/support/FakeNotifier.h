#pragma once

#include "platform/Notifier.h"

#include <QList>

// Keeps every notice posted, in order, and answers permission as the test sets it (`asked`
// counts the requests; `granting` is what a request turns a permission not yet determined
// into); the shared notifier for its lifetime.
class FakeNotifier final : public platform::Notifier
{
public:
    QCoro::Task<Permission> permission() override { co_return current; }
    QCoro::Task<Permission> requestPermission() override
    {
        ++asked;
        if (current == Permission::NotDetermined)
            current = granting;
        co_return current;
    }
    void post(Notice notice) override { posted << std::move(notice); }

    Permission current = Permission::Authorised;
    Permission granting = Permission::Authorised;
    int asked = 0;
    QList<Notice> posted;

private:
    const Scope m_scope{*this};
};
