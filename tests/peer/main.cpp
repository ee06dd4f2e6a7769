// kestrel-peer: the test computer as a program, so a person can pair the app with it.
// Serves the computer on 127.0.0.1 and prints its pairing code.

#include "TestComputer.h"
#include "areas/AssistantArea.h"
#include "areas/CameraArea.h"
#include "areas/PairingArea.h"
#include "areas/PointerArea.h"
#include "areas/SensorsArea.h"
#include "areas/TossArea.h"
#include "areas/WingmanArea.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

// What the phone sent, made safe for a terminal: a control character (an escape sequence's start,
// a line break) shows as its code instead of acting.
QString printable(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.isPrint() || c == u' ' ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return shown;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(printable(line)));
    std::fflush(stdout);
}

bool writePictures(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const char *names[] = {"Harbour.png", "Meadow.png", "Dusk.png"};
    for (int n = 0; n < 3; ++n) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(names[n]));
        if (!file.open(QIODevice::WriteOnly) || file.write(peer::TossArea::samplePhoto(n)) < 0)
            return false;
    }
    return true;
}

bool writeNmea(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(peer::SensorsArea::walkLog(600)) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrel-peer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the Kestrel computer on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port to listen on."),
                                        QStringLiteral("port"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("The computer's name."),
                                        QStringLiteral("name"));
    const QCommandLineOption picturesOption(QStringLiteral("pictures"),
                                            QStringLiteral("Writes sample photos into this folder first."),
                                            QStringLiteral("folder"));
    const QCommandLineOption nmeaOption(QStringLiteral("nmea"),
                                        QStringLiteral("Writes an NMEA log of a short walk into this file first."),
                                        QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(nameOption);
    parser.addOption(picturesOption);
    parser.addOption(nmeaOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!parser.isSet(portOption) || !portOk || port == 0 || port > 65535) {
        std::fprintf(stderr, "kestrel-peer: give --port with a number from 1 to 65535\n");
        return 2;
    }

    peer::TestComputer computer;
    if (parser.isSet(nameOption))
        computer.setName(parser.value(nameOption));
    computer.setRecording(false);
    // A person is talking to it: the assistant answers by itself.
    computer.area<peer::AssistantArea>().answerAfterMs = 1500;
    // Reachable from away through the overlay network, screen included, so the connection page
    // has something to show.
    auto &routes = computer.area<peer::PairingArea>();
    routes.tailscale = QStringLiteral("kestrel-demo.tail0000.ts.net");
    routes.awayScreen = true;
    // The camera runs live: five frames a second, and its microphone hears a tone as it plays.
    auto &camera = computer.area<peer::CameraArea>();
    camera.pace(std::chrono::milliseconds(200), std::chrono::milliseconds(100));
    // The cat moves now and then: a movement event a minute, for the phone's notices.
    QTimer movement;
    QObject::connect(&movement, &QTimer::timeout, &movement,
                     [&camera] { camera.saveEvent(double(QDateTime::currentMSecsSinceEpoch()) / 1000); });
    movement.start(std::chrono::minutes(1));
    // Offers the phone can take, and a line for every file the phone sends.
    auto &toss = computer.area<peer::TossArea>();
    toss.offerDemo();
    toss.arrived = [](const peer::TossArea::Transfer &file) {
        std::printf("received %s (%lld bytes)\n", qPrintable(printable(file.name)),
                    static_cast<long long>(file.bytes.size()));
        std::fflush(stdout);
    };
    // And a line for every link, typed text and key.
    toss.linked = [](const QString &url) { say(QStringLiteral("link ") + url); };
    computer.area<peer::PointerArea>().typed = say;
    // The coach's tabs each answer advice of their own.
    computer.area<peer::WingmanArea>().adviseDemo();
    // A line for every position the phone reports for Find My.
    computer.area<peer::SensorsArea>().reported = [](const QJsonObject &report) {
        std::printf("Find My: the phone is at %.5f, %.5f\n", report.value(QStringLiteral("latitude")).toDouble(),
                    report.value(QStringLiteral("longitude")).toDouble());
        std::fflush(stdout);
    };
    if (parser.isSet(nmeaOption) && !writeNmea(parser.value(nmeaOption))) {
        std::fprintf(stderr, "kestrel-peer: cannot write the NMEA log\n");
        return 1;
    }
    if (parser.isSet(picturesOption) && !writePictures(parser.value(picturesOption))) {
        std::fprintf(stderr, "kestrel-peer: cannot write the sample photos\n");
        return 1;
    }
    if (!computer.start({peer::Role::Computer}, quint16(port))) {
        std::fprintf(stderr, "kestrel-peer: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%s\n", qPrintable(computer.pairingCode()));
    std::fflush(stdout);
    return app.exec();
}
