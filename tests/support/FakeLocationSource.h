#pragma once

#include "sensors/LocationSource.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// A location source whose access and fixes the test sets and sends; it writes down every call it
// was given, in order, and is in place for its lifetime.
class FakeLocationSource final : public LocationSource
{
public:
    Authorization access = Authorization::NotDetermined;
    QStringList calls; // "whenInUse", "always", "fix", "startChanges", "stopChanges"
    mutable int accessReads = 0; // the calls of authorization()

    Authorization authorization() const override
    {
        ++accessReads;
        return access;
    }
    void requestWhenInUse() override { calls.append(QStringLiteral("whenInUse")); }
    void requestAlways() override { calls.append(QStringLiteral("always")); }
    void requestLocation() override { calls.append(QStringLiteral("fix")); }
    void startSignificantChanges() override { calls.append(QStringLiteral("startChanges")); }
    void stopSignificantChanges() override { calls.append(QStringLiteral("stopChanges")); }

    // The user answers: the access changes and the source says so.
    void answer(Authorization now)
    {
        access = now;
        emit authorizationChanged();
    }
    // A fix at `at`, with `accuracy` metres when given.
    void deliver(double latitude, double longitude, const QDateTime &at, std::optional<double> accuracy = 5)
    {
        emit located({LocationFix{latitude, longitude, accuracy.value_or(-1), at}});
    }

private:
    const Scope m_scope{*this};
};
