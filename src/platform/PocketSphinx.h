#pragma once

#include "platform/SpeechRecognizer.h"

#include <QHash>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class PocketSphinxDecoder;

// The files of one pocketsphinx model, laid out as Debian's "pocketsphinx-en-us" lays them:
// <root>/<name>/<name> (acoustic model), <name>.lm.bin and cmudict-<name>.dict beside it, where
// the name is the language and country in lower case ("en-us").
struct PocketSphinxModel
{
    QString acoustic;
    QString language;
    QString dictionary;

    // The model for `locale` under `root`, when all three are there.
    static std::optional<PocketSphinxModel> find(const QString &root, const QLocale &locale);
};

// The desktop's recognisers: one pocketsphinx model per language, under one folder. Everyone who
// listens in a language shares its one recogniser while any of them holds it, so a model is
// loaded once however many screens listen, and they take turns at recognising.
class PocketSphinxRecognizers final : public SpeechRecognizers
{
public:
    // Debian's model folder unless another is given.
    explicit PocketSphinxRecognizers(QString root = defaultRoot());

    std::shared_ptr<SpeechRecognizer> recognizer(const QLocale &locale) override;

    static QString defaultRoot();

private:
    QString m_root;
    // By the acoustic model's folder.
    QHash<QString, std::weak_ptr<SpeechRecognizer>> m_loaded;
};

// One model, loaded and decoded on a worker thread of its own, one recognition at a time: a new
// one ends the one before. Audio is brought to 16 kHz mono there, while the user speaks.
class PocketSphinxRecognizer final : public QObject, public SpeechRecognizer
{
    Q_OBJECT

public:
    explicit PocketSphinxRecognizer(PocketSphinxModel model);
    ~PocketSphinxRecognizer() override;

    // False once the model failed to load.
    bool isAvailable() const override { return !m_failed->load(); }
    bool supportsOnDeviceRecognition() const override { return true; }
    // The options that matter here are partial results; pocketsphinx adds no punctuation and
    // favours no phrases.
    std::shared_ptr<SpeechRecognition> recognize(RecognitionOptions options) override;

private:
    friend class PocketSphinxRecognition;
    void post(std::function<void(PocketSphinxDecoder &)> job);
    void deliver(quint64 id, const QString &text);

    QThread m_thread;
    PocketSphinxDecoder *m_decoder;
    std::shared_ptr<std::atomic<bool>> m_failed;
    QHash<quint64, std::weak_ptr<SpeechRecognition>> m_recognitions;
    quint64 m_lastId = 0;
};

} // namespace platform
