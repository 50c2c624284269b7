#include "net/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/core/main_thread_queue.h"

namespace {

using namespace std::chrono_literals;

// A small HTTP/1.1 server on a free loopback port, one thread per connection:
//   /echo        answers 200 with the request as JSON (method, path, headers, body)
//   /missing     answers 404 "nope"
//   /stream      sends "first", waits for Release(), then sends "second" (chunked)
//   /hang        never answers; Closed() tells when the client went away
class TestServer {
public:
    TestServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::abort();
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~TestServer() {
        stop_ = true;
        Release();
        ::shutdown(fd_, SHUT_RDWR);
        acceptor_.join();
        for (auto& worker : workers_) worker.join();
        ::close(fd_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    bool WaitClosed(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return hangClosed_; });
    }

private:
    void Accept() {
        while (!stop_) {
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) return;
            workers_.emplace_back([this, client] { Serve(client); });
        }
    }

    static void SendAll(int fd, const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = request.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) return (void)::close(client);
            request.append(buffer, static_cast<std::size_t>(n));
        }
        nlohmann::json headers = nlohmann::json::object();
        std::size_t contentLength = 0;
        std::size_t lineStart = request.find("\r\n") + 2;
        while (lineStart < headerEnd) {
            const std::size_t lineEnd = request.find("\r\n", lineStart);
            const std::string line = request.substr(lineStart, lineEnd - lineStart);
            const std::size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
            headers[name] = value;
            if (name == "content-length") contentLength = std::stoul(value);
            lineStart = lineEnd + 2;
        }
        std::string body = request.substr(headerEnd + 4);
        while (body.size() < contentLength) {
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            body.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string firstLine = request.substr(0, request.find("\r\n"));
        const std::string method = firstLine.substr(0, firstLine.find(' '));
        const std::string path = firstLine.substr(method.size() + 1, firstLine.rfind(' ') - method.size() - 1);

        if (path == "/echo") {
            const std::string text =
                nlohmann::json{{"method", method}, {"path", path}, {"headers", headers}, {"body", body}}.dump();
            SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Test: yes\r\nContent-Length: " +
                                std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
        } else if (path == "/missing") {
            SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
        } else if (path == "/stream") {
            SendAll(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nfirst\r\n");
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return released_; });
            lock.unlock();
            SendAll(client, "6\r\nsecond\r\n0\r\n\r\n");
        } else if (path == "/hang") {
            pollfd fd{client, POLLIN, 0};
            while (!stop_) {
                if (::poll(&fd, 1, 50) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0) break;
            }
            std::lock_guard lock(mutex_);
            hangClosed_ = true;
            changed_.notify_all();
        }
        ::close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool hangClosed_ = false;
};

bool DrainUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (queue.Drain() == 0) std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Waits, without draining, until the queue holds at least `count` items.
bool WaitForPending(const engine::MainThreadQueue& queue, std::size_t count, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (queue.Pending() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void DrainFor(engine::MainThreadQueue& queue, std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < deadline) {
        if (queue.Drain() == 0) std::this_thread::sleep_for(1ms);
    }
}

net::HttpRequest GetRequest(const std::string& url, long timeoutSeconds = 30) {
    net::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

class HttpClientTest : public testing::Test {
protected:
    TestServer server;
    engine::MainThreadQueue queue;
    net::HttpClient client{queue};
};

TEST_F(HttpClientTest, AnswerArrivesThroughTheQueueWithStatusHeadersAndBody) {
    net::HttpRequest request;
    request.method = "PATCH";
    request.url = server.Url("/echo");
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer abc"}};
    request.body = R"({"fields":{}})";
    std::optional<net::HttpResponse> response;
    std::thread::id ranOn;
    client.Send(request, [&](net::HttpResponse r) {
        response = std::move(r);
        ranOn = std::this_thread::get_id();
    });
    // Nothing runs until the main thread drains the queue, even once the answer is in it.
    ASSERT_TRUE(WaitForPending(queue, 1));
    EXPECT_FALSE(response.has_value());
    ASSERT_TRUE(DrainUntil(queue, [&] { return response.has_value(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(response->Ok());
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->headers["x-test"], "yes");
    const auto echo = nlohmann::json::parse(response->body);
    EXPECT_EQ(echo["method"], "PATCH");
    EXPECT_EQ(echo["body"], R"({"fields":{}})");
    EXPECT_EQ(echo["headers"]["authorization"], "Bearer abc");
    EXPECT_FALSE(echo["headers"].contains("expect"));
    EXPECT_EQ(client.Active(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsAnAnswerAndARefusedConnectionIsNot) {
    std::optional<net::HttpResponse> missing;
    client.Send(GetRequest(server.Url("/missing")), [&](net::HttpResponse r) { missing = std::move(r); });
    ASSERT_TRUE(DrainUntil(queue, [&] { return missing.has_value(); }));
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "nope");
    EXPECT_TRUE(missing->error.empty());
    EXPECT_FALSE(missing->Ok());

    // A port nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    std::optional<net::HttpResponse> refused;
    client.Send(GetRequest("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"),
                [&](net::HttpResponse r) { refused = std::move(r); });
    ASSERT_TRUE(DrainUntil(queue, [&] { return refused.has_value(); }));
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_FALSE(refused->Ok());
}

TEST_F(HttpClientTest, AnAnswerOverTheLimitEndsWithAClearErrorAndNoBody) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool tooLarge;
    };
    // /echo announces its length; /stream sends chunks of unknown total length.
    const Case cases[] = {{"/echo", 10, true}, {"/stream", 3, true}, {"/echo", 100'000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        net::HttpRequest request = GetRequest(server.Url(c.path));
        request.maxResponseBytes = c.limit;
        std::optional<net::HttpResponse> response;
        client.Send(request, [&](net::HttpResponse r) { response = std::move(r); });
        ASSERT_TRUE(DrainUntil(queue, [&] { return response.has_value(); }));
        EXPECT_EQ(response->tooLarge, c.tooLarge);
        EXPECT_EQ(response->Ok(), !c.tooLarge);
        if (c.tooLarge) {
            EXPECT_EQ(response->error, "answer larger than " + std::to_string(c.limit) + " bytes");
            EXPECT_TRUE(response->body.empty());
        }
    }
    server.Release();
}

TEST_F(HttpClientTest, StreamHandsOverPiecesBeforeTheAnswerEnds) {
    std::string received;
    std::optional<net::HttpResponse> done;
    client.Stream(GetRequest(server.Url("/stream"), 0), [&](std::string_view piece) { received += piece; },
                  [&](net::HttpResponse r) { done = std::move(r); });
    ASSERT_TRUE(DrainUntil(queue, [&] { return received == "first"; }));
    EXPECT_FALSE(done.has_value());
    server.Release();
    ASSERT_TRUE(DrainUntil(queue, [&] { return done.has_value(); }));
    EXPECT_EQ(received, "firstsecond");
    EXPECT_TRUE(done->Ok());
    EXPECT_TRUE(done->body.empty());
}

TEST_F(HttpClientTest, CancelledRequestStopsAndNeverCallsBack) {
    bool called = false;
    const auto id = client.Send(GetRequest(server.Url("/hang"), 0), [&](net::HttpResponse) { called = true; });
    DrainFor(queue, 200ms);
    client.Cancel(id);
    EXPECT_EQ(client.Active(), 0u);
    EXPECT_TRUE(server.WaitClosed(5s)) << "the connection must be closed";
    DrainFor(queue, 200ms);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, TimeoutEndsAHangingRequest) {
    std::optional<net::HttpResponse> response;
    client.Send(GetRequest(server.Url("/hang"), 1), [&](net::HttpResponse r) { response = std::move(r); });
    ASSERT_TRUE(DrainUntil(queue, [&] { return response.has_value(); }));
    EXPECT_EQ(response->status, 0);
    EXPECT_FALSE(response->error.empty());
}

TEST_F(HttpClientTest, DestroyedClientDropsQueuedAndRunningCallbacks) {
    bool called = false;
    {
        net::HttpClient shortLived(queue);
        shortLived.Send(GetRequest(server.Url("/echo")), [&](net::HttpResponse) { called = true; });
        shortLived.Send(GetRequest(server.Url("/hang"), 0), [&](net::HttpResponse) { called = true; });
        ASSERT_TRUE(WaitForPending(queue, 1));  // the echo answer is queued
    }
    // The hanging transfer was stopped with its client, and what either had queued is dropped.
    EXPECT_TRUE(server.WaitClosed(5s));
    queue.Drain();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, TimerFiresAfterItsDelayUnlessCancelled) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::duration> firedAfter;
    bool cancelledFired = false;
    client.After(150ms, [&] { firedAfter = std::chrono::steady_clock::now() - start; });
    const auto cancelled = client.After(50ms, [&] { cancelledFired = true; });
    client.Cancel(cancelled);
    ASSERT_TRUE(DrainUntil(queue, [&] { return firedAfter.has_value(); }));
    EXPECT_GE(*firedAfter, 150ms);
    DrainFor(queue, 100ms);
    EXPECT_FALSE(cancelledFired);
}

TEST(HttpEscapeTest, KeepsUnreservedAndEncodesTheRest) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"projects/p/databases/(default)", "projects%2Fp%2Fdatabases%2F%28default%29"},
        {"k=v&x+y", "k%3Dv%26x%2By"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(net::HttpClient::Escape(text), escaped) << text;
}

}  // namespace
