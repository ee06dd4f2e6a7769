#include "translate/TranslationBackend.h"

#include "translate/LanguageTable.h"

#include "platform/ProcessExit.h"

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString domain = QStringLiteral("Apertium");
constexpr int unavailableCode = 2;
constexpr int failedCode = 6;

QString nameOf(const QString &code)
{
    const QLocale locale(code);
    return locale.language() == QLocale::C ? code : QLocale::languageToString(locale.language());
}

QString pairText(const TranslationPair &pair)
{
    return QStringLiteral("from %1 to %2").arg(nameOf(*pair.source), nameOf(pair.target));
}

// "Spanish", "Spanish and French", "Spanish, French and Italian".
QString listed(const QStringList &names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

// Text as markup apertium keeps: the three markup characters escaped, NULs (which end its
// records) left out. Line breaks stay as they are and come back so.
QString escaped(const QString &text)
{
    QString markup;
    markup.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            markup += QLatin1String("&amp;");
            break;
        case '<':
            markup += QLatin1String("&lt;");
            break;
        case '>':
            markup += QLatin1String("&gt;");
            break;
        case 0:
            break;
        default:
            markup += c;
        }
    }
    return markup;
}

QString unescaped(QString markup)
{
    markup.replace(QLatin1String("&lt;"), QLatin1String("<"));
    markup.replace(QLatin1String("&gt;"), QLatin1String(">"));
    markup.replace(QLatin1String("&quot;"), QLatin1String("\""));
    markup.replace(QLatin1String("&#39;"), QLatin1String("'"));
    markup.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return markup;
}

QByteArray document(const QList<TranslationRequest> &requests)
{
    QString markup;
    for (qsizetype i = 0; i < requests.size(); ++i)
        markup += QStringLiteral("<p id=\"%1\">%2</p>").arg(i).arg(escaped(requests[i].text));
    return markup.toUtf8();
}

// Whether apertium brings the text back blank as a matter of course: it holds nothing but white
// space and characters apertium leaves out of its answer (soft hyphens, zero-width characters)
// or that never reach it (NULs).
bool onlyDropped(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        switch (c.unicode()) {
        case 0x0000:
        case 0x00AD: // soft hyphen
        case 0x200B: // zero-width space
        case 0x200C: // zero-width non-joiner
        case 0x200D: // zero-width joiner
        case 0x2060: // word joiner
        case 0xFEFF: // zero-width no-break space
            return true;
        default:
            return c.isSpace();
        }
    });
}

// The paragraphs of apertium's answer, each back with the identifier of the request it came
// from. A text that comes back blank, or not at all, is answered "" when it holds nothing
// apertium keeps, and is otherwise left unanswered on its own. Nothing when apertium itself
// went wrong though it ended with status 0, as a pair that crashes inside it does: no paragraph
// at all, or every text that has words in it blank.
std::optional<QList<TranslationResponse>> responsesOf(const QString &answer, const QList<TranslationRequest> &requests)
{
    static const QRegularExpression paragraph(QStringLiteral("<p id=\"(\\d{1,9})\">(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QList<std::optional<QString>> answers(requests.size());
    bool anyParagraph = false;
    for (auto it = paragraph.globalMatch(answer); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        anyParagraph = true;
        const qsizetype index = match.captured(1).toLongLong();
        if (index >= requests.size())
            continue;
        QString text = unescaped(match.captured(2));
        if (!text.trimmed().isEmpty() || !answers[index])
            answers[index] = std::move(text);
    }
    if (!anyParagraph && !requests.isEmpty())
        return std::nullopt;
    QList<TranslationResponse> responses;
    bool anyWords = false;
    bool anyAnswered = false;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const bool blank = !answers[i] || answers[i]->trimmed().isEmpty();
        if (onlyDropped(requests[i].text)) {
            responses.append({requests[i].clientIdentifier, blank ? QString() : *answers[i]});
            continue;
        }
        anyWords = true;
        if (blank)
            continue;
        anyAnswered = true;
        responses.append({requests[i].clientIdentifier, *answers[i]});
    }
    if (anyWords && !anyAnswered)
        return std::nullopt;
    return responses;
}

class ApertiumSession final : public TranslationSession
{
public:
    ApertiumSession(ApertiumBackend &backend, TranslationPair pair, QString dataFolder, QString program)
        : m_backend(backend)
        , m_pair(std::move(pair))
        , m_dataFolder(std::move(dataFolder))
        , m_program(std::move(program))
    {
    }

    QCoro::Task<void> prepare() override
    {
        if (!m_pair.source)
            throw TranslationError(domain, 1,
                                   QStringLiteral("Couldn't tell which language this is. Choose the language to "
                                                  "translate from."));
        const std::optional<LanguageTable::Mode> mode = LanguageTable::mode(*m_pair.source, m_pair.target);
        if (!mode || m_backend.failed(mode->mode))
            throw TranslationError(domain, unavailableCode, m_backend.unavailableText(*m_pair.source, m_pair.target));
        if (!m_backend.installedMode(*m_pair.source, m_pair.target))
            throw TranslationError(
                domain, 3,
                QStringLiteral("Translation %1 needs the %2 package installed.").arg(pairText(m_pair), mode->package));
        m_mode = mode->mode;
        co_return;
    }

    QCoro::Task<QList<TranslationResponse>> translate(QList<TranslationRequest> requests) override
    {
        if (m_mode.isEmpty())
            co_await prepare();
        QProcess process;
        const QStringList arguments{QStringLiteral("-d"),         m_dataFolder,
                                    QStringLiteral("-u"),         QStringLiteral("-f"),
                                    QStringLiteral("html-noent"), m_mode};
        // Started and waited for at once: a program that cannot start says so at once (awaiting
        // the start signal would sit out its whole time-out).
        process.start(m_program, arguments);
        if (!process.waitForStarted())
            throw TranslationError(domain, 4, QStringLiteral("Couldn't start apertium."));
        process.write(document(requests));
        process.closeWriteChannel();
        const bool finished = co_await platform::waitForExit(&process, ApertiumBackend::batchTimeout);
        if (!finished) {
            process.kill();
            process.waitForFinished();
            throw TranslationError(domain, 5, QStringLiteral("Translation took too long. Try again."));
        }
        const bool cleanExit = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        const std::optional<QList<TranslationResponse>> responses = cleanExit
                && process.readAllStandardError().isEmpty()
            ? responsesOf(QString::fromUtf8(process.readAllStandardOutput()), requests)
            : std::nullopt;
        if (!responses) {
            // A pair whose apertium went wrong goes wrong again: it is not tried for the rest of the run.
            m_backend.markFailed(m_mode);
            throw TranslationError(domain, failedCode, ApertiumBackend::failedText);
        }
        co_return *responses;
    }

private:
    ApertiumBackend &m_backend;
    TranslationPair m_pair;
    QString m_dataFolder;
    QString m_program;
    QString m_mode;
};

} // namespace

ApertiumBackend::ApertiumBackend(QString dataFolder, QString program)
    : m_dataFolder(std::move(dataFolder)), m_program(std::move(program))
{
}

std::optional<QString> ApertiumBackend::installedMode(const QString &from, const QString &to) const
{
    const std::optional<LanguageTable::Mode> mode = LanguageTable::mode(from, to);
    if (!mode || !QFileInfo(m_dataFolder + QStringLiteral("/modes/") + mode->mode + QStringLiteral(".mode")).isFile())
        return std::nullopt;
    return mode->mode;
}

QCoro::Task<TranslationBackend::Availability> ApertiumBackend::availability(QString from, QString to)
{
    co_return usableMode(from, to) ? Availability::installed : Availability::unsupported;
}

std::optional<QString> ApertiumBackend::usableMode(const QString &from, const QString &to) const
{
    std::optional<QString> mode = installedMode(from, to);
    return mode && !failed(*mode) ? mode : std::nullopt;
}

bool ApertiumBackend::failed(const QString &mode) const
{
    return m_failed.contains(mode);
}

void ApertiumBackend::markFailed(const QString &mode)
{
    m_failed.insert(mode);
}

QString ApertiumBackend::unavailableText(const QString &from, const QString &to) const
{
    QStringList targets;
    for (const QString &code : LanguageTable::codes())
        if (usableMode(from, code))
            targets.append(nameOf(code));
    const QString missing = QStringLiteral("%1 isn't available on this device.").arg(nameOf(to));
    if (targets.isEmpty())
        return missing + QStringLiteral(" It doesn't translate from %1.").arg(nameOf(from));
    return missing + QStringLiteral(" From %1 it translates into %2.").arg(nameOf(from), listed(targets));
}

std::shared_ptr<TranslationSession> ApertiumBackend::open(TranslationPair pair)
{
    return std::make_shared<ApertiumSession>(*this, std::move(pair), m_dataFolder, m_program);
}
