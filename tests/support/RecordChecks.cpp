/*
 * Fills the table from the subclass's rows, then compares each row's outcome as text.
 */
#include "support/RecordChecks.h"

namespace testsupport {

void RecordGroupTest::edits_data()
{
    editColumns();
    editRows();
}

void RecordGroupTest::edits()
{
    QCOMPARE(editOutcome(), expectedOutcome());
}

} // namespace testsupport

#include "moc_RecordChecks.cpp"
