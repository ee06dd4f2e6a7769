// The photo picker's listing of a folder of 100,000 photos, as its pool task makes it
// (PhotoPickerModel::entriesOf: every name read, the patterns' files looked at, sorted by the
// collator of the locale), beside the file system's own floor: a plain readdir and one statx per
// entry over the same folder (bench::runPaired, alternating rounds). One row per locale: English
// (ICU's collation) and C (no collation of its own); the names are a camera's ("IMG_000123.jpg")
// or mixed ("Ölberg 12.jpg", "holiday 7.JPG") so that names outside ASCII are in the listing.
//
// ./benchmark folders

#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "kit/PhotoPickerModel.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int fileCount = 100000;

// A folder of `fileCount` empty files named by `name(n)`, made once per kind.
const QTemporaryDir &folderOf(bool mixed)
{
    static QTemporaryDir camera;
    static QTemporaryDir various;
    QTemporaryDir &folder = mixed ? various : camera;
    static bool made[2] = {false, false};
    if (made[mixed])
        return folder;
    made[mixed] = true;
    const QStringList stems{"holiday", "Ölberg", "IMG", "élan", "Zebra", "a_b", "straße"};
    const QByteArray prefix = QFile::encodeName(folder.path()) + '/';
    for (int n = 0; n < fileCount; ++n) {
        const QString name = mixed ? QStringLiteral("%1 %2.%3")
                                         .arg(stems.at(n % stems.size()))
                                         .arg(n / stems.size())
                                         .arg(n % 3 ? QStringLiteral("jpg") : QStringLiteral("JPG"))
                                   : QStringLiteral("IMG_%1.jpg").arg(n, 6, 10, QLatin1Char('0'));
        const QByteArray path = prefix + QFile::encodeName(name);
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0)
            ::close(file);
    }
    return folder;
}

// What the file system takes to list the folder and look at each entry once.
bool floorPass(const QByteArray &path)
{
    DIR *listing = ::opendir(path.constData());
    if (!listing)
        return false;
    int seen = 0;
    while (const dirent *entry = ::readdir(listing)) {
        struct statx looked {};
        seen += ::statx(::dirfd(listing), entry->d_name, AT_NO_AUTOMOUNT,
                        STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_MTIME | STATX_SIZE, &looked)
            == 0;
    }
    ::closedir(listing);
    return seen >= fileCount;
}

void listing(benchmark::State &state, const char *locale, bool mixed)
{
    bench::ensureApplication("bench_folders");
    const QLocale before;
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    const QString folder = folderOf(mixed).path();
    const QByteArray path = QFile::encodeName(folder);
    const QStringList patterns = PhotoPickerModel::patternsOf({QStringLiteral("Images (*.jpg *.jpeg *.png)")});
    const auto ours = [&] { return PhotoPickerModel::entriesOf(folder, patterns).size() == fileCount; };
    const auto baseline = [&] { return floorPass(path); };
    bench::runPaired(state, ours, baseline, 400);
    QLocale::setDefault(before);
}

} // namespace

BENCHMARK_CAPTURE(listing, camera_en, "en_US", false)
    ->Name("folders.picker.camera.en")
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, camera_c, "C", false)
    ->Name("folders.picker.camera.c")
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listing, mixed_en, "en_US", true)
    ->Name("folders.picker.mixed.en")
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

KX_BENCHMARK_MAIN()
