// The user pages' builder and store at sizes past any real use, each beside the bare Qt work on
// the same text (bench::runPaired, alternating rounds):
// - mypages.build: a 10 kB description made into a page, beside QString::split of it at ",";
// - mypages.load: 100 pages of 50 entries read as the store reads them (the stored bytes from
//   the defaults, then the strict record coder), beside a QJsonDocument parse of the same bytes;
// - mypages.save: the same list stored, beside a QJsonDocument write of the same tree.

#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "mypages/MyPages.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

class BenchPages : public MyPages
{};

QString longDescription()
{
    const QString sample = QStringLiteral("YouTube, Netflix, Prime Video, volume 30, lock my Mac, example.com/page, "
                                          "note: popcorn in the pantry and the good bowls; ");
    QString text;
    while (text.size() < 10 * 1024)
        text += sample;
    return text;
}

QList<MyPage> manyPages()
{
    QList<MyPage> pages;
    for (int i = 0; i < 100; ++i) {
        MyPage page = MyPages::build(longDescription().left(1200), QStringLiteral("Page %1").arg(i));
        page.blocks = page.blocks.mid(0, 50);
        while (page.blocks.size() < 50)
            page.blocks += page.blocks.mid(0, 50 - page.blocks.size());
        pages.append(page);
    }
    return pages;
}

void build(benchmark::State &state)
{
    const QString text = longDescription();
    const auto ours = [&] { return !MyPages::build(text, "Movie night").blocks.isEmpty(); };
    const auto baseline = [&] { return text.split(QLatin1Char(',')).size() > 1; };
    bench::runPaired(state, ours, baseline);
    state.counters["textKiB"] = double(text.size() * 2) / 1024;
}

void load(benchmark::State &state)
{
    bench::ensureApplication("bench_mypages");
    BenchPages store;
    store.setPages(manyPages());
    store.save();
    const QByteArray bytes = wire::encode(store.pages());
    const auto ours = [&] {
        BenchPages fresh;
        return fresh.pages().size() == 100;
    };
    const auto baseline = [&] { return QJsonDocument::fromJson(bytes).array().size() == 100; };
    bench::runPaired(state, ours, baseline);
    state.counters["textKiB"] = double(bytes.size()) / 1024;
}

void save(benchmark::State &state)
{
    bench::ensureApplication("bench_mypages");
    BenchPages store;
    store.setPages(manyPages());
    const QJsonDocument tree = QJsonDocument::fromJson(wire::encode(store.pages()));
    const auto ours = [&] {
        store.save();
        return true;
    };
    const auto baseline = [&] { return !tree.toJson(QJsonDocument::Compact).isEmpty(); };
    bench::runPaired(state, ours, baseline);
}

} // namespace

BENCHMARK(build)->Name("mypages.build")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(load)->Name("mypages.load")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(save)->Name("mypages.save")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
