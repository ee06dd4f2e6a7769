#pragma once

#include <QString>

#include <exception>
#include <string>

// An error whose text is meant for the person using the app.
class UserFacingError : public std::exception
{
public:
    virtual QString userText() const = 0;
    const char *what() const noexcept override;

private:
    mutable std::string m_what;
};

// The text a failure shows: a user-facing error's own text, else what the error says (UTF-8).
QString failureText(const std::exception &error);

// What callers of the link see when a call does not return a result.
class LinkFailure : public UserFacingError
{
public:
    enum class Case { Rejected, Unreachable, Refused, AlreadyDone, Garbled };

    static LinkFailure rejected(QString message) { return {Case::Rejected, std::move(message)}; }
    static LinkFailure unreachable() { return {Case::Unreachable}; }
    static LinkFailure refused() { return {Case::Refused}; }
    static LinkFailure alreadyDone() { return {Case::AlreadyDone}; }
    static LinkFailure garbled() { return {Case::Garbled}; }

    Case kind() const { return m_case; }
    // The computer's own text for a rejection; empty for the other cases.
    const QString &message() const { return m_message; }
    QString userText() const override;

    friend bool operator==(const LinkFailure &a, const LinkFailure &b)
    {
        return a.m_case == b.m_case && (a.m_case != Case::Rejected || a.m_message == b.m_message);
    }

private:
    LinkFailure(Case kind, QString message = {}) : m_case(kind), m_message(std::move(message)) {}
    Case m_case;
    QString m_message;
};

// An error that carries a ready-made user text.
class LinkError : public UserFacingError
{
public:
    explicit LinkError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }
    QString userText() const override { return m_message; }
    friend bool operator==(const LinkError &a, const LinkError &b) { return a.m_message == b.m_message; }

private:
    QString m_message;
};

// A transport could not reach its host. Never shown: the session retries or reports unreachable.
class LinkUnreachable : public std::exception
{
public:
    explicit LinkUnreachable(QString detail) : m_detail(std::move(detail)), m_what(m_detail.toStdString()) {}
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.c_str(); }
    friend bool operator==(const LinkUnreachable &a, const LinkUnreachable &b) { return a.m_detail == b.m_detail; }

private:
    QString m_detail;
    std::string m_what;
};
