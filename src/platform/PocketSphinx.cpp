/*
 * Turns audio into text on a worker thread of each recogniser and brings the text back to the
 * recogniser's own thread. Calls on a recognition become jobs that post() queues for the decoder.
 * The decoder converts the audio to the model's rate, feeds the engine and signals new text, which
 * deliver() hands to the recognition of that id. The decoder follows one recognition at a time, so
 * audio, end and cancel jobs with another id are ignored. The jobs rely on the queue's order:
 * load, begin, feed, end.
 */
#include "platform/PocketSphinx.h"

#include "platform/EngineLibrary.h"
#include "platform/SpeechResampler.h"
#include "platform/SphinxEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace platform {

namespace {

// The rate of every model Debian ships.
constexpr int modelRate = 16000;

// Loaded with the first model; null when the engine library is not there.
const SphinxEngine *engine()
{
    return engineTable<SphinxEngine>(sphinxEngineFile, "kx_sphinx_engine");
}

} // namespace

// Lives on the recogniser's worker thread; everything but construction runs there.
class PocketSphinxDecoder : public QObject
{
    Q_OBJECT

public:
    PocketSphinxDecoder(PocketSphinxModel model, std::shared_ptr<std::atomic<bool>> failed)
        : m_model(std::move(model)), m_failed(std::move(failed))
    {
    }

    // Runs on the worker, as the last job. An open m_decoder means engine() is not null.
    ~PocketSphinxDecoder() override
    {
        if (m_decoder)
            engine()->close(m_decoder);
    }

    void load()
    {
        const QByteArray acoustic = QFile::encodeName(m_model.acoustic);
        const QByteArray language = QFile::encodeName(m_model.language);
        const QByteArray dictionary = QFile::encodeName(m_model.dictionary);
        if (engine())
            m_decoder = engine()->open(acoustic.constData(), language.constData(), dictionary.constData());
        // With the library or the model missing m_decoder stays null; begin() then starts nothing,
        // and the jobs after it do nothing.
        if (!m_decoder)
            m_failed->store(true);
    }

    void begin(quint64 id, bool partial)
    {
        // A new recognition displaces one still open, whose later blocks no longer match
        // m_current.
        endCurrent();
        // On this return m_current is 0 and there is no resampler, so this id's feed() and end()
        // do nothing.
        if (!m_decoder || !engine()->begin(m_decoder))
            return;
        m_current = id;
        m_partial = partial;
        m_hypothesis.clear();
        m_resampler = std::make_unique<SpeechResampler>(modelRate);
    }

    void feed(quint64 id, const AudioBlock &block)
    {
        if (id != m_current || !m_resampler || closing)
            return;
        process(m_resampler->convert(block));
        if (m_partial)
            report();
    }

    void end(quint64 id)
    {
        if (id != m_current || !m_resampler)
            return;
        // The last samples go in before the engine ends the utterance. report() comes before
        // m_current is cleared because it sends that id.
        process(m_resampler->flush());
        engine()->end(m_decoder);
        report();
        m_current = 0;
        m_resampler.reset();
    }

    void cancel(quint64 id)
    {
        if (id == m_current)
            endCurrent();
    }

    // Set from the main thread when the recogniser goes: audio still queued is skipped.
    std::atomic<bool> closing = false;

signals:
    void recognized(quint64 id, const QString &text);

private:
    // Reports nothing: a recognition cancelled or displaced gets no last text. m_current is set
    // only after the engine's begin() succeeded, so each end() here has its begin().
    void endCurrent()
    {
        if (m_current && m_decoder)
            engine()->end(m_decoder);
        m_current = 0;
        m_resampler.reset();
    }

    void process(const QList<qint16> &samples)
    {
        if (!samples.isEmpty())
            engine()->process(m_decoder, samples.constData(), size_t(samples.size()));
    }

    void report()
    {
        const char *hypothesis = engine()->hypothesis(m_decoder);
        const QString text = hypothesis ? QString::fromUtf8(hypothesis) : QString();
        // Hypotheses of "go", "go" and "go home" are reported as two texts, and an end that
        // changes nothing emits nothing.
        if (text.isEmpty() || text == m_hypothesis)
            return;
        m_hypothesis = text;
        emit recognized(m_current, text);
    }

    PocketSphinxModel m_model;
    std::shared_ptr<std::atomic<bool>> m_failed;
    void *m_decoder = nullptr;
    // The id being decoded; 0 for none.
    quint64 m_current = 0;
    bool m_partial = false;
    QString m_hypothesis;
    std::unique_ptr<SpeechResampler> m_resampler;
};

// The caller's side of one recognition. Its jobs carry the id and not `this`, so they can outlive
// it, and once the recogniser has gone the QPointer is null and no job is posted.
class PocketSphinxRecognition final : public SpeechRecognition
{
public:
    PocketSphinxRecognition(PocketSphinxRecognizer *recognizer, quint64 id) : m_recognizer(recognizer), m_id(id) {}

    void append(const AudioBlock &block) override
    {
        if (m_done || !m_recognizer)
            return;
        m_recognizer->post([id = m_id, block](PocketSphinxDecoder &decoder) { decoder.feed(id, block); });
    }

    void endAudio() override
    {
        if (m_done || !m_recognizer)
            return;
        // Stops further audio, while deliver() still lets the final text through.
        m_done = true;
        m_recognizer->post([id = m_id](PocketSphinxDecoder &decoder) { decoder.end(id); });
    }

    void cancel() override
    {
        // Text may already be on its way from the worker, too late for the queued job to stop;
        // this flag makes deliver() drop it.
        m_cancelled = true;
        m_done = true;
        if (m_recognizer)
            m_recognizer->post([id = m_id](PocketSphinxDecoder &decoder) { decoder.cancel(id); });
    }

    void deliver(const QString &text)
    {
        if (!m_cancelled)
            emit recognized(text);
    }

private:
    QPointer<PocketSphinxRecognizer> m_recognizer;
    quint64 m_id;
    bool m_done = false;
    bool m_cancelled = false;
};

std::optional<PocketSphinxModel> PocketSphinxModel::find(const QString &root, const QLocale &locale)
{
    // "en_US" becomes "en-us", which gives en-us/en-us, en-us/en-us.lm.bin and
    // en-us/cmudict-en-us.dict under the root. All three must be there.
    const QString name = locale.name().toLower().replace(u'_', u'-');
    const QDir folder(QDir(root).filePath(name));
    PocketSphinxModel model{folder.filePath(name), folder.filePath(name + QStringLiteral(".lm.bin")),
                            folder.filePath(QStringLiteral("cmudict-") + name + QStringLiteral(".dict"))};
    if (!QFileInfo(model.acoustic).isDir() || !QFileInfo(model.language).isFile()
        || !QFileInfo(model.dictionary).isFile())
        return std::nullopt;
    return model;
}

PocketSphinxRecognizers::PocketSphinxRecognizers(QString root) : m_root(std::move(root)) {}

QString PocketSphinxRecognizers::defaultRoot()
{
    return QStringLiteral(KX_POCKETSPHINX_MODELS);
}

std::shared_ptr<SpeechRecognizer> PocketSphinxRecognizers::recognizer(const QLocale &locale)
{
    std::optional<PocketSphinxModel> model = PocketSphinxModel::find(m_root, locale);
    if (!model)
        return nullptr;
    // Held weakly, so a model is let go with its last user and the next request makes a new
    // recogniser. A new entry is empty and its lock() gives null.
    std::weak_ptr<SpeechRecognizer> &loaded = m_loaded[model->acoustic];
    if (std::shared_ptr<SpeechRecognizer> shared = loaded.lock())
        return shared;
    auto recognizer = std::make_shared<PocketSphinxRecognizer>(std::move(*model));
    loaded = recognizer;
    return recognizer;
}

PocketSphinxRecognizer::PocketSphinxRecognizer(PocketSphinxModel model)
    : m_failed(std::make_shared<std::atomic<bool>>(false))
{
    m_decoder = new PocketSphinxDecoder(std::move(model), m_failed);
    // From here on the decoder is reached through queued jobs and the atomic `closing`. Its signal
    // crosses threads, so deliver() runs on the recogniser's thread.
    m_decoder->moveToThread(&m_thread);
    connect(m_decoder, &PocketSphinxDecoder::recognized, this, &PocketSphinxRecognizer::deliver);
    m_thread.start();
}

PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    PocketSphinxDecoder *decoder = m_decoder;
    // Set before the deletion is queued, so that audio jobs ahead of it pass quickly. The decoder
    // is deleted on its own thread, which then quits; wait() keeps m_thread from being destroyed
    // while it still runs.
    decoder->closing = true;
    QMetaObject::invokeMethod(
        decoder,
        [decoder] {
            delete decoder;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

std::shared_ptr<SpeechRecognition> PocketSphinxRecognizer::recognize(RecognitionOptions options)
{
    // The map holds weak references; those whose recognition has gone are swept out at each new
    // request.
    m_recognitions.removeIf([](const auto &entry) { return entry.value().expired(); });
    // An id must not be 0, which the decoder reads as no recognition.
    const quint64 id = ++m_lastId;
    auto recognition = std::make_shared<PocketSphinxRecognition>(this, id);
    m_recognitions.insert(id, recognition);
    // The model holds some 100 MiB: it loads when it is first asked to listen, while the first
    // words wait in the worker's queue, not for every chat screen that is made.
    if (!std::exchange(m_loadAsked, true))
        post([](PocketSphinxDecoder &decoder) { decoder.load(); });
    post([id, partial = options.partialResults](PocketSphinxDecoder &decoder) { decoder.begin(id, partial); });
    return recognition;
}

// Jobs run one at a time in the order posted. The decoder's pointer is captured by itself, so a
// job needs nothing of the recogniser.
void PocketSphinxRecognizer::post(std::function<void(PocketSphinxDecoder &)> job)
{
    PocketSphinxDecoder *decoder = m_decoder;
    QMetaObject::invokeMethod(
        decoder, [decoder, job = std::move(job)] { job(*decoder); }, Qt::QueuedConnection);
}

void PocketSphinxRecognizer::deliver(quint64 id, const QString &text)
{
    // The lock keeps the recognition alive while its signal is handled. The cast below holds
    // because recognize() puts only PocketSphinxRecognition objects in the map.
    const std::shared_ptr<SpeechRecognition> recognition = m_recognitions.value(id).lock();
    if (!recognition) {
        m_recognitions.remove(id);
        return;
    }
    static_cast<PocketSphinxRecognition *>(recognition.get())->deliver(text);
}

} // namespace platform

#include "PocketSphinx.moc"
