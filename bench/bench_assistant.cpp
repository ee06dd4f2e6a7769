// One assistant poll on the phone: the reply text read into the assistant record as LinkClient
// reads it (straight from the text, on the thread pool when it is long) and its lines applied to the transcript's keyed list, beside a bare QJsonDocument parse of the same
// text, in alternating rounds. Each call answers with one line more than the list holds, as a
// conversation grows, or one less, as it is cleared away.
// The decoding alone is measured too, so that what the list's apply costs shows.

#include "client/KeyedList.h"
#include "support/Application.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "support/Replies.h"
#include "wire/AssistantRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject chatLine(int i)
{
    // 200 characters of text.
    QString text = QStringLiteral("Line %1: ").arg(i, 5, 10, QLatin1Char('0'));
    while (text.size() < 200)
        text += QStringLiteral("the dentist moved to Friday, ");
    text.truncate(200);
    return QJsonObject{{"id", QStringLiteral("L%1").arg(i)},
                       {"role", i % 2 ? "quill" : "user"},
                       {"text", text},
                       {"date", 1767168000.0 + i},
                       {"tools", i % 2 ? QJsonArray{"read_mail", "calendar_read"} : QJsonArray{}}};
}

QByteArray replyText(int lineCount)
{
    QJsonArray lines;
    for (int i = 0; i < lineCount; ++i)
        lines.append(chatLine(i));
    const QJsonObject result{{"hasKey", true},     {"phase", "idle"},      {"activity", ""},
                             {"busy", false},      {"controlling", false}, {"computerUse", true},
                             {"voiceReady", true}, {"lines", lines},       {"name", "Quill"}};
    return bench::replyText(result);
}

bool parse(const QByteArray &text)
{
    benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
    return true;
}

// Each call's reply differs from what the transcript holds by one line: one line more, then one
// less again, in turns; the baseline parses the same replies in the same turns.
void poll(benchmark::State &state)
{
    bench::ensureApplication("bench_assistant");
    const int count = int(state.range(0));
    const QByteArray texts[2] = {replyText(count), replyText(count - 1)};
    const std::optional<AssistantDTO> first = bench::readReply<AssistantDTO>(texts[1]);
    if (!first)
        return state.SkipWithError("the reply does not read");
    KeyedList<ChatLineDTO> transcript;
    transcript.setRows(first->lines);
    int ourTurn = 0;
    int bareTurn = 0;
    const auto ours = [&] {
        std::optional<AssistantDTO> record = bench::readReply<AssistantDTO>(texts[ourTurn]);
        ourTurn ^= 1;
        if (!record)
            return false;
        transcript.setRows(std::move(record->lines));
        benchmark::DoNotOptimize(transcript.rowCount());
        return true;
    };
    const auto baseline = [&] {
        const bool parsed = parse(texts[bareTurn]);
        bareTurn ^= 1;
        return parsed;
    };
    bench::runPaired(state, ours, baseline);
    state.counters["textKiB"] = double(texts[0].size()) / 1024;
}

void decodeOnly(benchmark::State &state)
{
    bench::ensureApplication("bench_assistant");
    const QByteArray text = replyText(int(state.range(0)));
    const auto ours = [&] {
        std::optional<AssistantDTO> record = bench::readReply<AssistantDTO>(text);
        benchmark::DoNotOptimize(record);
        return record.has_value();
    };
    bench::runPaired(state, ours, [&] { return parse(text); });
    state.counters["textKiB"] = double(text.size()) / 1024;
}

// Transcripts of 10, 100 and 1000 lines, 30 rounds each.
void lineCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(10)->Arg(100)->Arg(1000)->Iterations(30)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(poll)->Name("assistant.poll")->Apply(lineCounts);
BENCHMARK(decodeOnly)->Name("assistant.decode")->Apply(lineCounts);

KX_BENCHMARK_MAIN()
