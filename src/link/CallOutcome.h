#pragma once

#include "cancel/CancelToken.h"
#include "link/LinkFailure.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

// How an awaited call ended, for the code that goes on after its co_await: with its value,
// cancelled (which nothing shows), or failed with the text the failure shows.
template<class T>
struct CallOutcome
{
    std::optional<T> value;
    std::optional<QString> failure;
    bool cancelled = false;
    // The computer carried the request out but its reply was lost; `failure` holds its text.
    bool alreadyDone = false;
};

template<>
struct CallOutcome<void>
{
    std::optional<QString> failure;
    bool cancelled = false;
    bool alreadyDone = false;
};

// Awaits `call` and tells how it ended; never throws. After it, code that started the call from
// a page goes on only when `page && !outcome.cancelled`, and shows `outcome.failure` if any.
// A failure without a text for the user shows `unexplained` when given, else its own words.
template<class T>
QCoro::Task<CallOutcome<T>> outcomeOf(QCoro::Task<T> call, std::optional<QString> unexplained = std::nullopt)
{
    CallOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(call);
        } else {
            T value = co_await std::move(call);
            outcome.value.emplace(std::move(value));
        }
    } catch (const Cancelled &) {
        outcome.cancelled = true;
    } catch (const LinkFailure &error) {
        outcome.alreadyDone = error.kind() == LinkFailure::Case::AlreadyDone;
        outcome.failure = error.userText();
    } catch (const std::exception &error) {
        const bool explained = dynamic_cast<const UserFacingError *>(&error) != nullptr;
        outcome.failure = !explained && unexplained ? *unexplained : failureText(error);
    }
    co_return outcome;
}
