// kestrelphone-demo-settings: gives the phone program the demo's settings, written through its own
// defaults, so they land where it reads them. The demo runs it in the app's fresh home.
//
//   kestrelphone-demo-settings --nmea FILE --computer ADDRESS
//
// It writes one page of the user's own, made as the "Make a page" sheet makes it from its sample
// description; Find My's positions, replayed from the NMEA log FILE; and the parcel map's tiles
// and place search, from the test computer at ADDRESS ("http://127.0.0.1:PORT").

#include "ProgramNames.h"
#include "mypages/MyPages.h"
#include "parcels/GeocoderSearch.h"
#include "parcels/TileMap.h"
#include "platform/Defaults.h"
#include "sensors/QtLocationSource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

const QString sampleTitle = QStringLiteral("Movie night");
const QString sampleDescription = QStringLiteral(
    "YouTube, Netflix, Prime Video, volume 30, lock my Mac, note: popcorn in the pantry");

int fail(const QString &why)
{
    std::fprintf(stderr, "kestrelphone-demo-settings: %s\n", qPrintable(why));
    return 1;
}

// The sample page, unless the user has a page of that name already.
void addSamplePage()
{
    MyPages &pages = MyPages::shared();
    const QList<MyPage> &stored = pages.pages();
    if (std::any_of(stored.begin(), stored.end(), [](const MyPage &page) { return page.title == sampleTitle; }))
        return;
    QList<MyPage> more = stored;
    more.append(MyPages::build(sampleDescription, sampleTitle));
    pages.setPages(std::move(more));
    pages.save();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    nameKestrelPhone();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gives the phone program the demo's settings."));
    parser.addHelpOption();
    const QCommandLineOption nmea(QStringLiteral("nmea"), QStringLiteral("The NMEA log Find My replays."),
                                  QStringLiteral("file"));
    const QCommandLineOption computer(QStringLiteral("computer"),
                                      QStringLiteral("The test computer's address, for map tiles and places."),
                                      QStringLiteral("address"));
    parser.addOptions({nmea, computer});
    parser.process(app);

    const QString log = parser.value(nmea);
    if (log.isEmpty() || !QFileInfo(log).isAbsolute())
        return fail(QStringLiteral("--nmea needs the log's absolute path"));
    const QUrl address(parser.value(computer), QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        || address.host().isEmpty() || !address.path().isEmpty())
        return fail(QStringLiteral("--computer needs an address such as http://127.0.0.1:8080"));
    // The tile address is a pattern the map fills in, braces and all, so it is joined as text.
    const QString base = address.toString();

    addSamplePage();
    const auto defaults = platform::standardDefaults();
    defaults->setValue(QtLocationSource::nmeaLogKey, log);
    defaults->setValue(QLatin1String(TileMap::settingKey), base + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    defaults->setValue(QLatin1String(GeocoderSearch::settingKey), base + QStringLiteral("/search"));
    if (!defaults->sync())
        return fail(QStringLiteral("could not write ") + defaults->fileName());
    return 0;
}
