#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class MainThreadQueue;
}

namespace net {

// One HTTP request. Plain data, copied into the transfer thread.
struct HttpRequest {
    // Method name as sent: "GET", "POST", "PATCH", "DELETE".
    std::string method = "GET";
    // Full address including the query.
    std::string url;
    // Request headers in send order, as name and value.
    std::vector<std::pair<std::string, std::string>> headers;
    // Request body; sent for every method except GET when not empty.
    std::string body;
    // Whole-transfer limit in seconds; 0 for none (long-lived streams).
    long timeoutSeconds = 30;
    // Limit for setting up the connection, in seconds.
    long connectTimeoutSeconds = 10;
    // A stream that receives fewer than one byte a second for this long is dropped; 0 = never.
    long stallSeconds = 0;
    // Most bytes of body kept for a whole-body request; a longer answer ends with tooLarge.
    // Streams hand their data on as it comes and are not limited.
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

    // Room for the largest cloud document answer (a part of at most 1 MiB, quoted as JSON).
    static constexpr std::size_t kDefaultMaxResponseBytes = 16u << 20;
};

// What came back. A transport failure has an error text and status 0.
struct HttpResponse {
    // HTTP status code, 0 when no answer arrived.
    long status = 0;
    // The whole body; empty for streamed requests, whose body went to the data callback.
    std::string body;
    // Response headers of the final answer, names in lower case.
    std::map<std::string, std::string> headers;
    // Transport error text (connection refused, timeout, ...); empty when an answer arrived.
    std::string error;
    // The answer was longer than the request's maxResponseBytes and was dropped (error says so).
    bool tooLarge = false;

    // True for an answer with a 2xx status.
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// A small libcurl client: transfers run on one background thread, and every callback runs on
// the main thread through the given queue. Call its operations from the main thread only.
// Destroying the client cancels what is still running; no callback runs afterwards.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using DoneCallback = std::function<void(HttpResponse)>;
    using DataCallback = std::function<void(std::string_view)>;

    explicit HttpClient(engine::MainThreadQueue& queue);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; `done` receives the response with its whole body.
    RequestId Send(HttpRequest request, DoneCallback done);

    // Starts a request whose body is handed over piece by piece as it arrives (`onData`, in
    // order); `done` follows with status, headers and error, and an empty body.
    RequestId Stream(HttpRequest request, DataCallback onData, DoneCallback done);

    // Runs `fire` on the main thread once `delay` has passed (retries, back-off). Cancel stops it.
    RequestId After(std::chrono::milliseconds delay, std::function<void()> fire);

    // Stops a request or a timer; none of its callbacks run after this. Unknown ids are ignored.
    void Cancel(RequestId id);

    // Number of requests started and not yet finished or cancelled.
    std::size_t Active() const { return live_.size(); }

    // Percent-encodes text for a query value or a path segment (RFC 3986 unreserved kept).
    static std::string Escape(std::string_view text);

private:
    struct Worker;

    RequestId Start(HttpRequest request, DataCallback onData, DoneCallback done,
                    std::chrono::milliseconds delay = std::chrono::milliseconds(-1));

    engine::MainThreadQueue& queue_;
    struct Callbacks {
        DataCallback onData;
        DoneCallback done;
    };

    // Requests whose callbacks may still run; touched on the main thread only.
    std::unordered_map<RequestId, Callbacks> live_;
    // Cleared when the client goes away, so that queued callbacks turn into no-ops.
    std::shared_ptr<HttpClient*> self_;
    std::unique_ptr<Worker> worker_;
    RequestId nextId_ = 1;
};

}  // namespace net
