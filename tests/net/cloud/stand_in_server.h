#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cloudtest {

// One request as the stand-in received it.
struct StandInRequest {
    std::string method;
    // Path and query, as sent: "/token?x=1".
    std::string target;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    // The path without the query.
    std::string Path() const { return target.substr(0, target.find('?')); }
    // A query or form value, percent-decoded; empty when absent.
    static std::string Value(const std::string& encoded, const std::string& name);
};

struct StandInResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// A small HTTP/1.1 server on loopback for tests: one request per connection, each answered
// by the handler on the server's thread. It stands in for a service that cannot be reached
// from the tests (Google's OAuth endpoints) or for failures the emulators never produce.
class StandInServer {
public:
    using Handler = std::function<StandInResponse(const StandInRequest&)>;

    explicit StandInServer(Handler handler);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT".
    std::string Base() const;
    // Every request so far, in arrival order.
    std::vector<StandInRequest> Requests() const;

private:
    void Run();

    Handler handler_;
    int port_ = 0;
    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::vector<StandInRequest> requests_;
    std::thread thread_;
};

// GET url like a browser: follows redirects (also to loopback), returns the final status.
long BrowserGet(const std::string& url, std::string* body = nullptr);

}  // namespace cloudtest
