// One assistant poll on the phone: the reply text decoded into the assistant record and its
// lines applied to the transcript's keyed list, beside a bare QJsonDocument parse of the same
// text. Each round answers with one line more than the list holds, as a conversation grows.
// The decoding alone is measured too, so that what the list's apply costs shows.

#include "client/KeyedList.h"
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

void poll(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray text = replyText(count);
    const QByteArray shorter = replyText(count - 1);
    KeyedList<ChatLineDTO> transcript;
    for (auto _ : state) {
        state.PauseTiming();
        transcript.setRows(wire::decodeResult<AssistantDTO>(*wire::decode<LinkResponse>(shorter).result).lines);
        state.ResumeTiming();
        const LinkResponse response = wire::decode<LinkResponse>(text);
        AssistantDTO record = wire::decodeResult<AssistantDTO>(*response.result);
        transcript.setRows(std::move(record.lines));
        benchmark::DoNotOptimize(transcript.rowCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["textKiB"] = double(text.size()) / 1024;
}

void decodeOnly(benchmark::State &state)
{
    const QByteArray text = replyText(int(state.range(0)));
    for (auto _ : state) {
        const LinkResponse response = wire::decode<LinkResponse>(text);
        benchmark::DoNotOptimize(wire::decodeResult<AssistantDTO>(*response.result));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["textKiB"] = double(text.size()) / 1024;
}

void pollBaseline(benchmark::State &state)
{
    const QByteArray text = replyText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text));
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["textKiB"] = double(text.size()) / 1024;
}

} // namespace

BENCHMARK(poll)->Name("assistant.poll")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeOnly)->Name("assistant.decode")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pollBaseline)->Name("assistant.poll.baseline")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

KX_BENCHMARK_MAIN()
