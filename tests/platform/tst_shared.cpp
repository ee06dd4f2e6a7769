#include "platform/Shared.h"

#include <QtTest>

#include <optional>

namespace {

// A shared kind whose program's own is made on first use.
struct Service : platform::Shared<Service, Service>
{
    virtual ~Service() = default;
    virtual QString name() const { return QStringLiteral("own"); }
};

struct StandIn final : Service
{
    explicit StandIn(QString name) : text(std::move(name)) {}
    QString name() const override { return text; }
    QString text;
};

} // namespace

class SharedTest : public QObject
{
    Q_OBJECT

private slots:
    void aScopePutsBackWhatItReplaced()
    {
        Service &own = Service::shared();
        QCOMPARE(&Service::shared(), &own); // made once
        StandIn outer(QStringLiteral("outer"));
        {
            const Service::Scope outerInPlace(outer);
            QCOMPARE(Service::shared().name(), "outer");
            {
                StandIn inner(QStringLiteral("inner"));
                const Service::Scope innerInPlace(inner);
                QCOMPARE(Service::shared().name(), "inner");
            }
            QCOMPARE(&Service::shared(), &outer);
        }
        QCOMPARE(&Service::shared(), &own);
    }

    void scopesEndingOutOfOrderTakeAwayOnlyTheirOwn()
    {
        StandIn first(QStringLiteral("first"));
        StandIn second(QStringLiteral("second"));
        std::optional<Service::Scope> firstInPlace(std::in_place, first);
        std::optional<Service::Scope> secondInPlace(std::in_place, second);
        firstInPlace.reset(); // the older scope ends first
        QCOMPARE(&Service::shared(), &second);
        secondInPlace.reset();
        QCOMPARE(Service::shared().name(), "own");
    }
};

QTEST_GUILESS_MAIN(SharedTest)
#include "tst_shared.moc"
