#pragma once

#include "link/LinkFailure.h"
#include "platform/Shared.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// A language pair as the translator asks for it: codes such as "en" or "zh-Hans"; no source
// leaves it to be found from the text.
struct TranslationPair
{
    std::optional<QString> source;
    QString target;

    friend bool operator==(const TranslationPair &, const TranslationPair &) = default;
};

// One text to translate, known again in the answers by its client identifier.
struct TranslationRequest
{
    QString text;
    QString clientIdentifier;
};

// One translated text; an answer the backend cannot place has no identifier.
struct TranslationResponse
{
    std::optional<QString> clientIdentifier;
    QString targetText;

    friend bool operator==(const TranslationResponse &, const TranslationResponse &) = default;
};

// A failure of translation with its user text; `domain` and `code` tell the kinds apart.
class TranslationError : public UserFacingError
{
public:
    TranslationError(QString domain, int code, QString text)
        : m_domain(std::move(domain)), m_code(code), m_text(std::move(text))
    {
    }
    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    QString userText() const override { return m_text; }

private:
    QString m_domain;
    int m_code;
    QString m_text;
};

// A session of one language pair: prepare() once per job, then translate() its texts in one batch.
class TranslationSession
{
public:
    virtual ~TranslationSession() = default;
    // Makes the pair ready; fails (TranslationError) with a text naming what is missing.
    virtual QCoro::Task<void> prepare() = 0;
    // The translations of `requests`, each answer carrying its request's identifier.
    virtual QCoro::Task<QList<TranslationResponse>> translate(QList<TranslationRequest> requests) = 0;
};

class ApertiumBackend;

// Where the phone's own translations come from. The program's is apertium; tests put a fake in place.
class TranslationBackend : public platform::Shared<TranslationBackend, ApertiumBackend>
{
public:
    enum class Availability { installed, supported, unsupported };

    virtual ~TranslationBackend() = default;
    // Whether the pair from `from` to `to` can be translated here.
    virtual QCoro::Task<Availability> availability(QString from, QString to) = 0;
    // A session for `pair`; whatever is missing shows at its prepare().
    virtual std::shared_ptr<TranslationSession> open(TranslationPair pair) = 0;
};

// apertium's installed pairs: a pair is installed when its mode is in the "modes" folder of
// `dataFolder`, and each batch runs `apertium -d <dataFolder> -u -f html-noent <mode>` once, every
// text escaped in a paragraph of its own. A text of nothing but characters apertium leaves out
// (soft hyphens, zero-width characters) and white space that comes back blank is answered "";
// any other text that comes back blank goes unanswered, alone. A batch whose apertium fails (an
// exit status other than 0, anything on standard error, no paragraph at all, or every text with
// words in it blank) fails, and its pair then counts as not there for the rest of the run.
class ApertiumBackend final : public TranslationBackend
{
public:
    static inline const QString defaultDataFolder = QStringLiteral("/usr/share/apertium");
    static constexpr std::chrono::milliseconds batchTimeout{20000};
    static inline const QString failedText = QStringLiteral("apertium couldn't translate this.");

    explicit ApertiumBackend(QString dataFolder = defaultDataFolder, QString program = QStringLiteral("apertium"));

    QCoro::Task<Availability> availability(QString from, QString to) override;
    std::shared_ptr<TranslationSession> open(TranslationPair pair) override;

    // The mode of the pair when it is installed.
    std::optional<QString> installedMode(const QString &from, const QString &to) const;
    // The mode of the pair when it is installed and has not failed in this run.
    std::optional<QString> usableMode(const QString &from, const QString &to) const;
    bool failed(const QString &mode) const;
    void markFailed(const QString &mode);
    // Why there is no translation from `from` into `to` here, with what `from` does translate
    // into: "Japanese isn't available on this device. From English it translates into Spanish."
    QString unavailableText(const QString &from, const QString &to) const;

private:
    QString m_dataFolder;
    QString m_program;
    QSet<QString> m_failed; // modes
};
