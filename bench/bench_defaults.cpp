// The defaults store at a heavy user's size: a 1 MB Japanese translation history and 1,000 user
// pages stored. On the main thread, per call, median (range) over the rounds:
// - read: one short setting (the look's accent), alone and while the writer writes the history;
// - small write: one short setting changed;
// - page edit: one user page changed through MyPages::update (the list published and saved);
// - star toggled: PhoneTranslator::toggleSaved on an entry of the history.
// Each write is followed by the store's sync() outside the timing, so each call meets an idle
// writer. Then the program itself (kestrelphone, on the real keychain) from exec to its first
// frame, with that store beside the same paired home without the long values, in alternating
// rounds: the ratio of the rounds. Goals: a write 1 ms at most, a read 10 µs, the first frame
// within 1.2 times.

#include "support/ProbedRuns.h"

#include "mypages/MyPages.h"
#include "platform/Defaults.h"
#include "translate/PhoneTranslator.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 41;
constexpr int probedRounds = 9;

class BenchPages : public MyPages
{};

double nowUs()
{
    return double(bench::monotonicNs()) / 1000;
}

template<class Call>
double timeUs(const Call &call)
{
    const double start = nowUs();
    call();
    return nowUs() - start;
}

void printRow(const char *name, const std::vector<double> &values, const char *goal)
{
    std::printf("%-34s", name);
    bench::printSpread(values, "%.1f (%.1f-%.1f)");
    std::printf("   %s\n", goal);
}

// The files of `from` copied into `to`, folders and modes too.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::ensureSecretService(argc, argv);
    QCoreApplication app(argc, argv);
    const bench::PairedProgram paired(argc, argv);
    if (!paired.isPaired()) {
        std::fputs("bench_defaults: the pairing failed\n", stderr);
        return 1;
    }
    platform::Defaults &defaults = *platform::standardDefaults();
    defaults.sync();
    // The same pairing without the long values.
    const bench::ProgramHome empty;
    for (const char *folder : {"/config", "/data"})
        copyTree(paired.home.path() + QLatin1String(folder), empty.path() + QLatin1String(folder));

    PhoneTranslator translator;
    const QString japanese = QStringLiteral("四半期の数字を添付しました。二つ目の表には地域別の内訳があります。");
    for (int i = 0; i < 200; ++i)
        translator.record(QStringLiteral("Entry %1").arg(i), japanese.repeated(50) + QString::number(i), "he", "ja");
    BenchPages pages;
    QList<MyPage> many;
    for (int i = 0; i < 1000; ++i)
        many.append(MyPages::build(QStringLiteral("YouTube, Netflix, volume 30, lock my Mac, note: page %1").arg(i),
                                   QStringLiteral("Page %1").arg(i)));
    pages.setPages(many);
    pages.save();
    if (!defaults.sync()) {
        std::fputs("bench_defaults: the store was not written\n", stderr);
        return 1;
    }
    std::printf("stored: history %.0f kB, pages %.0f kB\n",
                double(defaults.value(PhoneTranslator::key).toByteArray().size()) / 1000,
                double(defaults.value(MyPages::storedKey).toByteArray().size()) / 1000);

    std::vector<double> read, readWhileWriting, write, edit, star;
    for (int round = 0; round < rounds; ++round) {
        constexpr int reads = 10000;
        int found = 0;
        read.push_back(
            timeUs([&] {
                for (int i = 0; i < reads; ++i)
                    found += defaults.value(QStringLiteral("look.accent"), QStringLiteral("indigo")).toString().size();
            })
            / reads);

        write.push_back(timeUs([&] { defaults.setValue("look.accent", round % 2 ? "red" : "blue"); }));
        defaults.sync();

        MyPage page = pages.pages().at(500);
        page.title = QStringLiteral("Edited %1").arg(round);
        edit.push_back(timeUs([&] { pages.update(page); }));
        defaults.sync();

        const PhoneTranslation entry = translator.history().at(100);
        star.push_back(timeUs([&] { translator.toggleSaved(entry); }));
        // Reads while the writer encodes and writes the history: the longest of them.
        double longest = 0;
        QElapsedTimer writing;
        writing.start();
        while (writing.elapsed() < 60) {
            longest = std::max(longest, timeUs([&] { found += defaults.value("look.accent").toString().size(); }));
        }
        readWhileWriting.push_back(longest);
        defaults.sync();
        if (found == 0)
            return 1;
    }

    std::printf("main thread, %d rounds: median (range), us\n", rounds);
    printRow("read one setting", read, "goal <= 10 us");
    printRow("longest read while writing", readWhileWriting, "goal <= 10 us");
    printRow("small setting written", write, "goal <= 1000 us");
    printRow("user page edited (update)", edit, "goal <= 1000 us");
    printRow("star toggled", star, "goal <= 1000 us");

    std::vector<double> emptyMs, fullMs, ratio;
    for (int round = 0; round < probedRounds; ++round) {
        double took[2] = {0, 0};
        for (int step = 0; step < 2; ++step) {
            const int which = (round + step) % 2; // each goes first in turn
            const auto moments = bench::runProbed(paired.program, which == 0 ? empty : paired.home, "frame");
            if (!moments || !moments->contains("frame")) {
                std::fprintf(stderr, "bench_defaults: the program's run failed\n");
                return 1;
            }
            took[which] = moments->value("frame").wallMs;
        }
        emptyMs.push_back(took[0]);
        fullMs.push_back(took[1]);
        ratio.push_back(took[1] / took[0]);
    }
    std::printf("from exec to the first frame, %d rounds: median (range)\n", probedRounds);
    printRow("empty store, ms", emptyMs, "");
    printRow("1 MB history, 1,000 pages, ms", fullMs, "");
    printRow("ratio", ratio, "goal <= 1.2");
    return 0;
}
