// The parcel pages' text work: every event time of 50 parcels of 20 steps read and written as
// the detail pages show them, beside a bare ICU parse of the same texts; and the carrier guess
// after each keystroke of a tracking number, beside a bare match of one anchored pattern.

#include "support/PairedRuns.h"
#include "support/RatioReporter.h"

#include "parcels/CarrierGuess.h"
#include "parcels/ParcelLook.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <unicode/smpdtfmt.h>

#include <memory>

namespace {

// 50 parcels × 20 steps, written the ways carriers write them, a few not dates at all.
QStringList eventTimes()
{
    const QStringList forms{"Fri 15 Dec 3.45pm",
                            "Tuesday 12 December 9:05 am",
                            "Mon 11 Dec 2028 7:30 am",
                            "12 Dec 2028, 1:15 PM",
                            "1/12/2028 6:00 AM",
                            "Wed 20 Dec 08:10",
                            "Pending"};
    QStringList texts;
    for (int i = 0; i < 50 * 20; ++i)
        texts.append(forms.at(i % forms.size()));
    return texts;
}

void when(benchmark::State &state)
{
    const QDateTime now(QDate(2028, 12, 20), QTime(10, 0), QTimeZone("Australia/Sydney"));
    const ParcelLook look({[now] { return now; }, "Australia/Sydney", "gregorian"});
    const QStringList texts = eventTimes();
    const auto ours = [&] {
        qsizetype shown = 0;
        for (const QString &text : texts)
            shown += look.when(text).size();
        return shown > 0;
    };
    // One formatter for all, each text parsed once with it.
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat bare(icu::UnicodeString("EEE d MMM h:mm a"), icu::Locale("en_US_POSIX"), status);
    const auto baseline = [&] {
        int read = 0;
        for (const QString &text : texts) {
            icu::ParsePosition position(0);
            const icu::UnicodeString source(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
            bare.parse(source, position);
            read += position.getIndex() > 0 ? 1 : 0;
        }
        return read >= 0;
    };
    bench::runPaired(state, ours, baseline);
    state.counters["texts"] = double(texts.size());
}

void candidates(benchmark::State &state)
{
    const QString typed = "1Z 999 AA1 0123 4567 84";
    const auto ours = [&] {
        qsizetype found = 0;
        for (qsizetype length = 1; length <= typed.size(); ++length)
            found += CarrierGuess::candidates(typed.left(length)).size();
        return found > 0;
    };
    const QRegularExpression one(QRegularExpression::anchoredPattern(u"1Z[0-9A-Z]{16}"));
    const auto baseline = [&] {
        int found = 0;
        for (qsizetype length = 1; length <= typed.size(); ++length)
            found += one.match(typed.left(length).toUpper().remove(u' ')).hasMatch() ? 1 : 0;
        return found > 0;
    };
    bench::runPaired(state, ours, baseline);
    state.counters["keystrokes"] = double(typed.size());
}

} // namespace

BENCHMARK(when)->Name("parcels.when")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(candidates)->Name("parcels.candidates")->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
