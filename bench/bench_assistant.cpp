// One assistant poll on the phone: the reply text decoded into the assistant record and its
// lines applied to the transcript's keyed list, beside a bare QJsonDocument parse of the same
// text, in alternating rounds. Each call answers with one line more than the list holds, as a
// conversation grows, or one less, as it is cleared away.
// The decoding alone is measured too, so that what the list's apply costs shows.

#include "client/KeyedList.h"
#include "support/PairedRuns.h"
#include "support/RatioReporter.h"
#include "wire/AssistantRecords.h"
#include "wire/LinkEnvelope.h"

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
    const QJsonObject envelope{{"id", "00000000-0000-0000-0000-000000000001"}, {"ok", true}, {"result", result}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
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
    const int count = int(state.range(0));
    const QByteArray texts[2] = {replyText(count), replyText(count - 1)};
    KeyedList<ChatLineDTO> transcript;
    transcript.setRows(wire::decodeResult<AssistantDTO>(*wire::decode<LinkResponse>(texts[1]).result).lines);
    int ourTurn = 0;
    int bareTurn = 0;
    const auto ours = [&] {
        const LinkResponse response = wire::decode<LinkResponse>(texts[ourTurn]);
        ourTurn ^= 1;
        AssistantDTO record = wire::decodeResult<AssistantDTO>(*response.result);
        transcript.setRows(std::move(record.lines));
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
    const QByteArray text = replyText(int(state.range(0)));
    const auto ours = [&] {
        const LinkResponse response = wire::decode<LinkResponse>(text);
        benchmark::DoNotOptimize(wire::decodeResult<AssistantDTO>(*response.result));
        return true;
    };
    bench::runPaired(state, ours, [&] { return parse(text); });
    state.counters["textKiB"] = double(text.size()) / 1024;
}

} // namespace

BENCHMARK(poll)
    ->Name("assistant.poll")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeOnly)
    ->Name("assistant.decode")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
