#include "sensors/HealthSync.h"

#include "platform/Defaults.h"

HealthSync::HealthSync(QObject *parent)
    : QObject(parent), m_isOn(platform::standardDefaults()->value(onKey, false).toBool())
{
}

QCoro::Task<void> HealthSync::turnOn()
{
    setProblem({});
    // Without a health store there is nothing to ask for access to.
    if (!healthDataAvailable())
        setProblem(notAvailable);
    co_return;
}

QCoro::Task<void> HealthSync::syncIfDue()
{
    // Switched on or not, a desktop has no steps or sleep to send.
    co_return;
}

void HealthSync::setProblem(const QString &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
