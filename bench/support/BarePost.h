#pragma once

#include "TestComputer.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace bench {

inline size_t collectReply(char *data, size_t size, size_t count, void *body)
{
    static_cast<QByteArray *>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// A bare libcurl POST of `body` to a route of the test computer with the headers of a sealed
// request, on a blocking easy handle that keeps its connection from one post to the next. It
// succeeds on a 200 whose body has `replySize` bytes (any size when negative).
class BarePost
{
public:
    BarePost(const peer::TestComputer &computer, const QString &host, const char *path, QByteArray body,
             qsizetype replySize)
        : BarePost(computer.port(), computer.device(), host, path, std::move(body), replySize)
    {
    }
    // The same for a computer known by its port and paired device (a ComputerProcess).
    BarePost(quint16 port, const QString &device, const QString &host, const char *path, QByteArray body,
             qsizetype replySize)
        : m_easy(curl_easy_init()), m_body(std::move(body)), m_replySize(replySize)
    {
        m_url = QStringLiteral("http://%1:%2%3").arg(host).arg(port).arg(QLatin1String(path)).toUtf8();
        m_headers = curl_slist_append(m_headers, ("X-KX-Device: " + device).toUtf8().constData());
        m_headers = curl_slist_append(m_headers, "Content-Type: application/octet-stream");
        m_headers = curl_slist_append(m_headers, "Expect:"); // else a 1 MiB body waits for "100 Continue"
        curl_easy_setopt(m_easy, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.constData());
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &collectReply);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_reply);
        curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    }
    ~BarePost()
    {
        curl_easy_cleanup(m_easy);
        curl_slist_free_all(m_headers);
    }
    BarePost(const BarePost &) = delete;
    BarePost &operator=(const BarePost &) = delete;

    // Posts `body` from now on, with no reply size checked.
    void setBody(QByteArray body)
    {
        m_body = std::move(body);
        m_replySize = -1;
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.constData());
    }
    const QByteArray &reply() const { return m_reply; }

    bool post()
    {
        m_reply.resize(0); // its room kept for the next reply, as a bare client keeps it
        long status = 0;
        const bool sent = curl_easy_perform(m_easy) == CURLE_OK;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return sent && status == 200 && (m_replySize < 0 || m_reply.size() == m_replySize);
    }

private:
    CURL *m_easy;
    curl_slist *m_headers = nullptr;
    QByteArray m_url;
    QByteArray m_body;
    QByteArray m_reply;
    qsizetype m_replySize;
};

} // namespace bench
