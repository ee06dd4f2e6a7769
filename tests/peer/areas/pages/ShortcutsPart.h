#pragma once

#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <optional>

namespace peer {

class TestComputer;

// The shortcuts: "shortcuts.get" and "shortcuts.run". A run answers at once with the shortcut
// `running`; once `runTime` has passed since it started (or since a test set it), the next look
// finds it done with its `lastResult`.
struct ShortcutsPart
{
    QStringList names{QStringLiteral("Morning routine"), QStringLiteral("Log water"),
                      QStringLiteral("Backup photos"),   QStringLiteral("Weekly report"),
                      QStringLiteral("Start focus"),     QStringLiteral("Resize images")};
    QStringList pinned{QStringLiteral("Log water"), QStringLiteral("Start focus")};
    std::optional<QString> running;
    std::optional<QString> lastResult = QStringLiteral("Logged 250 ml");
    std::chrono::milliseconds runTime{1500};
    QStringList ran; // the names run, in order

    void install(TestComputer &computer);

    // The record as it stands now, a run that has had its time ended.
    QJsonObject current();

private:
    std::optional<std::chrono::steady_clock::time_point> runningSince;
};

} // namespace peer
