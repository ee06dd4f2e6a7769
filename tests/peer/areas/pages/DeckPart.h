#pragma once

#include <QJsonObject>
#include <QStringList>

namespace peer {

class TestComputer;

// The button deck: "deck.get" and "deck.press", which finds the key by the page's place in the
// list and the key's slot, runs it and answers the whole deck. A test may take pages away
// meanwhile, as the computer's user can.
struct DeckPart
{
    QJsonObject deck = demoDeck(); // the "deck.get" record
    QStringList pressed;            // the ids of the keys run, in order

    void install(TestComputer &computer);

    static QJsonObject demoDeck();
};

} // namespace peer
