// kestrel-peer: the test computer as a program, so a person can pair the app with it.
// Serves the computer on 127.0.0.1 and prints its pairing code.

#include "TestComputer.h"
#include "areas/AssistantArea.h"
#include "areas/PairingArea.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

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
    parser.addOption(portOption);
    parser.addOption(nameOption);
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
    if (!computer.start({peer::Role::Computer}, quint16(port))) {
        std::fprintf(stderr, "kestrel-peer: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%s\n", qPrintable(computer.pairingCode()));
    std::fflush(stdout);
    return app.exec();
}
