#pragma once

// The libcurl engine library (see platform/EngineLibrary.h): the functions of libcurl that the
// HTTP sessions drive. libcurl and what it pulls in (OpenSSL, nghttp2, the name and address
// libraries, and the protocols it is built with) load with a session's first exchange, not with
// the program, so the window's first frame waits for none of them.
#include <curl/curl.h>

inline constexpr const char *curlEngineFile = "libkx_curl_engine.so";

struct CurlEngine
{
    CURLcode (*globalInit)(long flags);
    CURL *(*easyInit)();
    void (*easyCleanup)(CURL *easy);
    CURLcode (*easySetopt)(CURL *easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL *easy, CURLINFO info, ...);
    const char *(*easyStrerror)(CURLcode code);
    curl_slist *(*slistAppend)(curl_slist *list, const char *line);
    void (*slistFreeAll)(curl_slist *list);
    CURLM *(*multiInit)();
    CURLMcode (*multiSetopt)(CURLM *multi, CURLMoption option, ...);
    CURLMcode (*multiCleanup)(CURLM *multi);
    CURLMcode (*multiAddHandle)(CURLM *multi, CURL *easy);
    CURLMcode (*multiRemoveHandle)(CURLM *multi, CURL *easy);
    CURLMcode (*multiSocketAction)(CURLM *multi, curl_socket_t socket, int events, int *running);
    CURLMsg *(*multiInfoRead)(CURLM *multi, int *left);
};

// The library's one export: its functions, never destroyed.
extern "C" const CurlEngine *kx_curl_engine();
