#pragma once

#include <QJsonObject>
#include <QString>

namespace peer {

class TestComputer;

// The printer: "printer.get" and "printer.do", each answering the whole printer. Starts printing
// the full fixture's job; the actions move it between its states as a printer would: a paused
// print resumes, a cleared plate lets the next waiting job start, the light switches.
class PrinterPart
{
public:
    QJsonObject printer; // the "printer.get" record

    void install(TestComputer &computer);

    // The job ended and waits on the plate to be cleared before the next of `waiting` starts.
    void finish();
};

} // namespace peer
