#pragma once

#include "translate/TranslationBackend.h"

#include "cancel/CancelToken.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A translation backend for tests, in place for its lifetime: it says "[<target>] <text>" for
// every text, answers availability from a table (installed otherwise), and records every pair
// opened, every preparation and every batch. A test can make a pair's preparation fail, hold each
// batch in a sleeper it wakes, or answer batches itself.
class FakeTranslationBackend final : public TranslationBackend
{
public:
    using Answer =
        std::function<QList<TranslationResponse>(const TranslationPair &, const QList<TranslationRequest> &)>;

    // Availability by (from, to); pairs not listed are installed.
    QMap<QPair<QString, QString>, Availability> availabilities;
    // The preparation of every session fails with this text, when set.
    std::optional<QString> prepareFailure;
    // The batch fails with this text, when set.
    std::optional<QString> translateFailure;
    // Each batch waits in this sleeper before it answers, when set.
    std::optional<Sleeper> hold;
    // Answers batches in place of the "[<target>] <text>" rule, when set.
    Answer answer;

    QList<QPair<QString, QString>> asked; // availability questions, in order
    QList<TranslationPair> opened;        // sessions' pairs, in order
    int prepared = 0;
    QList<QList<TranslationRequest>> batches;

    static QString said(const TranslationPair &pair, const QString &text)
    {
        return QStringLiteral("[%1] %2").arg(pair.target, text);
    }

    QCoro::Task<Availability> availability(QString from, QString to) override
    {
        asked.append({from, to});
        co_return availabilities.value({from, to}, Availability::installed);
    }

    std::shared_ptr<TranslationSession> open(TranslationPair pair) override
    {
        opened.append(pair);
        return std::make_shared<Session>(*this, std::move(pair));
    }

private:
    class Session final : public TranslationSession
    {
    public:
        Session(FakeTranslationBackend &backend, TranslationPair pair) : m_backend(backend), m_pair(std::move(pair)) {}

        QCoro::Task<void> prepare() override
        {
            ++m_backend.prepared;
            if (m_backend.prepareFailure)
                throw TranslationError(QStringLiteral("FakeTranslation"), 2, *m_backend.prepareFailure);
            co_return;
        }

        QCoro::Task<QList<TranslationResponse>> translate(QList<TranslationRequest> requests) override
        {
            m_backend.batches.append(requests);
            if (m_backend.hold)
                co_await (*m_backend.hold)(std::chrono::milliseconds(1), CancelToken());
            if (m_backend.translateFailure)
                throw TranslationError(QStringLiteral("FakeTranslation"), 3, *m_backend.translateFailure);
            if (m_backend.answer)
                co_return m_backend.answer(m_pair, requests);
            QList<TranslationResponse> responses;
            for (const TranslationRequest &request : requests)
                responses.append({request.clientIdentifier, said(m_pair, request.text)});
            co_return responses;
        }

    private:
        FakeTranslationBackend &m_backend;
        TranslationPair m_pair;
    };

    const Scope m_scope{*this};
};
