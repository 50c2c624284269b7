#include "net/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/main_thread_queue.h"

namespace net {

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace

// The transfer thread: owns the curl handles, takes new and cancelled requests from the main
// thread through a locked inbox, and posts results back through the queue.
struct HttpClient::Worker {
    struct Transfer {
        RequestId id = 0;
        bool stream = false;
        // Set for timers, which carry no request and fire at this time.
        bool timer = false;
        std::chrono::steady_clock::time_point fireAt;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        HttpResponse response;
        char errorText[CURL_ERROR_SIZE] = {};
        Worker* worker = nullptr;
    };

    engine::MainThreadQueue& queue;
    std::weak_ptr<HttpClient*> owner;
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> inbox;
    std::vector<RequestId> cancels;
    bool stopping = false;

    // Running transfers and waiting timers; touched on the transfer thread only.
    std::vector<std::unique_ptr<Transfer>> running;
    std::vector<std::unique_ptr<Transfer>> timers;

    Worker(engine::MainThreadQueue& q, std::weak_ptr<HttpClient*> o) : queue(q), owner(std::move(o)) {
        GlobalInitOnce();
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& transfer : running) Release(*transfer);
        running.clear();
        curl_multi_cleanup(multi);
    }

    void Submit(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex);
            inbox.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi);
    }

    void CancelLater(RequestId id) {
        {
            std::lock_guard lock(mutex);
            cancels.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (transfer->stream) {
            transfer->worker->PostData(transfer->id, std::string(data, bytes));
            return bytes;
        }
        if (transfer->response.body.size() + bytes > transfer->request.maxResponseBytes) {
            // Returning less than was given ends the transfer with a write error.
            transfer->response.tooLarge = true;
            return 0;
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after a 100 Continue, for instance) starts a new header set.
            transfer->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer->response.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        }
        return bytes;
    }

    void PostData(RequestId id, std::string chunk) {
        queue.Post([owner = owner, id, chunk = std::move(chunk)] {
            auto alive = owner.lock();
            if (!alive || !*alive) return;
            HttpClient& client = **alive;
            auto it = client.live_.find(id);
            if (it == client.live_.end() || !it->second.onData) return;
            DataCallback onData = it->second.onData;  // the callback may cancel its own request
            onData(chunk);
        });
    }

    void PostDone(RequestId id, HttpResponse response) {
        queue.Post([owner = owner, id, response = std::move(response)]() mutable {
            auto alive = owner.lock();
            if (!alive || !*alive) return;
            HttpClient& client = **alive;
            auto it = client.live_.find(id);
            if (it == client.live_.end()) return;
            DoneCallback done = std::move(it->second.done);
            client.live_.erase(it);
            if (done) done(std::move(response));
        });
    }

    bool Begin(Transfer& transfer) {
        CURL* easy = curl_easy_init();
        if (!easy) return false;
        transfer.easy = easy;
        transfer.worker = this;
        const HttpRequest& request = transfer.request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Loopback services (emulators, the local game server) are never reached through a proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, request.timeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
        if (!transfer.stream) {
            // An announced length over the limit is refused before any of the body comes.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
        }
        if (request.stallSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
        }

        if (request.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            if (!request.body.empty() || request.method == "POST") {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            }
        }

        // No "Expect: 100-continue" round trip for our small bodies.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        return curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    void Release(Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(running.begin(), running.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == running.end()) return;
        Transfer& transfer = **it;
        HttpResponse response = std::move(transfer.response);
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = status;
        } else if (response.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response = HttpResponse{};
            response.tooLarge = true;
            response.error = "answer larger than " + std::to_string(transfer.request.maxResponseBytes) + " bytes";
        } else {
            response.status = 0;
            response.error = curl_easy_strerror(code);
            if (transfer.errorText[0] != '\0') response.error += std::string(": ") + transfer.errorText;
        }
        const RequestId id = transfer.id;
        Release(transfer);
        running.erase(it);
        PostDone(id, std::move(response));
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> added;
            std::vector<RequestId> cancelled;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                added.swap(inbox);
                cancelled.swap(cancels);
            }
            for (auto& transfer : added) {
                if (std::find(cancelled.begin(), cancelled.end(), transfer->id) != cancelled.end()) continue;
                if (transfer->timer) {
                    timers.push_back(std::move(transfer));
                    continue;
                }
                if (!Begin(*transfer)) {
                    HttpResponse failed;
                    failed.error = "could not start the transfer";
                    const RequestId id = transfer->id;
                    Release(*transfer);
                    PostDone(id, std::move(failed));
                    continue;
                }
                running.push_back(std::move(transfer));
            }
            for (RequestId id : cancelled) {
                auto same = [id](const auto& t) { return t->id == id; };
                std::erase_if(timers, same);
                auto it = std::find_if(running.begin(), running.end(), same);
                if (it == running.end()) continue;
                Release(**it);
                running.erase(it);
            }

            // Fire due timers and find how long the poll may sleep.
            const auto now = std::chrono::steady_clock::now();
            int waitMs = 1000;
            for (auto it = timers.begin(); it != timers.end();) {
                if ((*it)->fireAt <= now) {
                    PostDone((*it)->id, HttpResponse{});
                    it = timers.erase(it);
                    continue;
                }
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>((*it)->fireAt - now).count() + 1;
                waitMs = std::min<int>(waitMs, static_cast<int>(left));
                ++it;
            }

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
    }
};

HttpClient::HttpClient(engine::MainThreadQueue& queue)
    : queue_(queue), self_(std::make_shared<HttpClient*>(this)) {
    worker_ = std::make_unique<Worker>(queue_, self_);
}

HttpClient::~HttpClient() {
    *self_ = nullptr;
    worker_.reset();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, DoneCallback done) {
    return Start(std::move(request), nullptr, std::move(done));
}

HttpClient::RequestId HttpClient::Stream(HttpRequest request, DataCallback onData, DoneCallback done) {
    return Start(std::move(request), std::move(onData), std::move(done));
}

HttpClient::RequestId HttpClient::After(std::chrono::milliseconds delay, std::function<void()> fire) {
    return Start(HttpRequest{}, nullptr, [fire = std::move(fire)](HttpResponse) { if (fire) fire(); },
                 std::max(delay, std::chrono::milliseconds(0)));
}

HttpClient::RequestId HttpClient::Start(HttpRequest request, DataCallback onData, DoneCallback done,
                                        std::chrono::milliseconds delay) {
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Worker::Transfer>();
    transfer->id = id;
    transfer->stream = static_cast<bool>(onData);
    if (delay.count() >= 0) {
        transfer->timer = true;
        transfer->fireAt = std::chrono::steady_clock::now() + delay;
    }
    transfer->request = std::move(request);
    live_[id] = Callbacks{std::move(onData), std::move(done)};
    worker_->Submit(std::move(transfer));
    return id;
}

void HttpClient::Cancel(RequestId id) {
    if (live_.erase(id) == 0) return;
    worker_->CancelLater(id);
}

std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace net
