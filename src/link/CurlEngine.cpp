#include "link/CurlEngine.h"

#include "platform/EngineExport.h"

#include <openssl/ssl.h>

namespace {

// OpenSSL is started before curl starts it, so that it leaves out its error texts: loading them
// reads tables of thousands of lines into a hash that stays with the process (about 600 KiB
// resident), for a text that only a failed TLS handshake would show, with the numbers it is told
// by still there. Its configuration, ciphers and digests are loaded as curl would have them.
// Loading the configuration leaves an error state with the thread the start ran on, which OpenSSL
// frees only as that thread ends, and a worker that ends with the program may not get that far:
// nothing on this thread needs it after the start, so it is freed here.
CURLcode globalInit(long flags)
{
    OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_SSL_STRINGS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS, nullptr);
    const CURLcode started = curl_global_init(flags);
    OPENSSL_thread_stop();
    return started;
}

// Some of curl's names are also macros that check their arguments' types: in parentheses they
// are the functions themselves.
const CurlEngine engine{
    .globalInit = &globalInit,
    .easyInit = &(curl_easy_init),
    .easyCleanup = &(curl_easy_cleanup),
    .easySetopt = &(curl_easy_setopt),
    .easyGetinfo = &(curl_easy_getinfo),
    .easyStrerror = &(curl_easy_strerror),
    .slistAppend = &(curl_slist_append),
    .slistFreeAll = &(curl_slist_free_all),
    .multiInit = &(curl_multi_init),
    .multiSetopt = &(curl_multi_setopt),
    .multiCleanup = &(curl_multi_cleanup),
    .multiAddHandle = &(curl_multi_add_handle),
    .multiRemoveHandle = &(curl_multi_remove_handle),
    .multiSocketAction = &(curl_multi_socket_action),
    .multiInfoRead = &(curl_multi_info_read),
};

} // namespace

KX_ENGINE_EXPORT const CurlEngine *kx_curl_engine()
{
    return &engine;
}
