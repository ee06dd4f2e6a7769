#pragma once

#include "cancel/CancelToken.h"
#include "link/LinkFailure.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <variant>

// How a link task ended. QCoro::waitFor never returns when its task throws, so tests wait on
// settle(), which catches what the task throws.
template<class T>
struct Settled
{
    // A task of no result that ended well holds an empty value.
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::optional<LinkFailure> failure;
    std::optional<LinkUnreachable> unreachable;
    bool cancelled = false;
    QString other; // what() of any other exception

    // "value", "cancelled", "unreachable-detail", "other", or the failure's case name.
    QString kind() const
    {
        if (value)
            return QStringLiteral("value");
        if (cancelled)
            return QStringLiteral("cancelled");
        if (unreachable)
            return QStringLiteral("unreachable-detail");
        if (!failure)
            return QStringLiteral("other");
        switch (failure->kind()) {
        case LinkFailure::Case::Rejected:
            return QStringLiteral("rejected");
        case LinkFailure::Case::Unreachable:
            return QStringLiteral("unreachable");
        case LinkFailure::Case::Refused:
            return QStringLiteral("refused");
        case LinkFailure::Case::AlreadyDone:
            return QStringLiteral("alreadyDone");
        case LinkFailure::Case::Garbled:
            return QStringLiteral("garbled");
        }
        return QStringLiteral("other");
    }
};

template<class T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    Settled<T> settled;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            settled.value.emplace();
        } else {
            settled.value = co_await task;
        }
    } catch (const LinkFailure &failure) {
        settled.failure = failure;
    } catch (const LinkUnreachable &unreachable) {
        settled.unreachable = unreachable;
    } catch (const Cancelled &) {
        settled.cancelled = true;
    } catch (const std::exception &error) {
        settled.other = QString::fromUtf8(error.what());
    }
    co_return settled;
}

template<class T>
Settled<T> waitSettled(QCoro::Task<T> task)
{
    return QCoro::waitFor(settle(std::move(task)));
}
