// Writes the two sample pairings in turn, `count` times, into the shared record; says "ready"
// on its output after the first one. The other side of the two-process test.
#include "SharedPairingSamples.h"
#include "support/Await.h"
#include "support/MemorySecretStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const SharedPairing shared(std::make_shared<MemorySecretStore>());
    for (int i = 0; i < count; ++i) {
        const SharedPairing::Record record = i % 2 ? samples::laptop() : samples::studio();
        testsupport::await(shared.store(record.endpoint, record.key, record.workingHost));
        if (i == 0) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
    return count > 0 ? 0 : 2;
}
