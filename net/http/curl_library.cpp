// The libcurl functions the HTTP client calls, forwarded to libcurl opened on the first call:
// the program does not link it, so a game that never goes online never loads it (nor the TLS,
// Kerberos and LDAP libraries it pulls in).
#include <curl/curl.h>

#include <cstdarg>

#include "engine/services/late_library.h"

namespace {

engine::LateLibrary& Curl() {
    static engine::LateLibrary library("libcurl.so.4");
    return library;
}

template <typename F>
F* Real(const char* name) {
    return Curl().Function<F>(name);
}

}  // namespace

#define GRIDRACER_CURL_FORWARD(result, name, params, args)               \
    extern "C" result(name) params {                                     \
        static auto* const real = Real<decltype(::name)>(#name);         \
        return real args;                                                \
    }

GRIDRACER_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags))
GRIDRACER_CURL_FORWARD(CURL*, curl_easy_init, (void), ())
GRIDRACER_CURL_FORWARD(void, curl_easy_cleanup, (CURL * curl), (curl))
GRIDRACER_CURL_FORWARD(CURLcode, curl_easy_perform, (CURL * curl), (curl))
GRIDRACER_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code))
GRIDRACER_CURL_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* data), (list, data))
GRIDRACER_CURL_FORWARD(void, curl_slist_free_all, (curl_slist * list), (list))
GRIDRACER_CURL_FORWARD(CURLM*, curl_multi_init, (void), ())
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy))
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy))
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_poll, (CURLM * multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ret),
                       (multi, extra, extraCount, timeoutMs, ret))
GRIDRACER_CURL_FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))
GRIDRACER_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))

// The two functions taking one value of the option's kind through "...": the option's number
// range says which kind (as libcurl itself reads it), and the value is passed on as such.
extern "C" CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
    static auto* const real = Real<decltype(::curl_easy_setopt)>("curl_easy_setopt");
    va_list value;
    va_start(value, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(curl, option, va_arg(value, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = real(curl, option, va_arg(value, curl_off_t));
    } else {
        // Objects, callbacks and blobs: one pointer.
        result = real(curl, option, va_arg(value, void*));
    }
    va_end(value);
    return result;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
    static auto* const real = Real<decltype(::curl_easy_getinfo)>("curl_easy_getinfo");
    va_list value;
    va_start(value, info);
    // Every piece of information is written through one pointer.
    const CURLcode result = real(curl, info, va_arg(value, void*));
    va_end(value);
    return result;
}
