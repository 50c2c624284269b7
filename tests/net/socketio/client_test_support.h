#pragma once

// Shared pieces of the Socket.IO client tests: a recorder for what the client delivers and a
// pump that polls until a condition holds.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/node_process.h"

namespace sio_test {

using namespace std::chrono_literals;

// Everything a client hands to its owner, as text, in order: "connect",
// "disconnect:<reason>", "error:<message>", "<event> <args as JSON>"; log lines separately.
struct Recorder {
    std::vector<std::string> items;
    std::vector<std::string> logs;
    std::thread::id pollThread;

    // Options whose log goes to this recorder, with quick reconnection for tests.
    net::SocketIoClient::Options MakeOptions(const std::string& url) {
        net::SocketIoClient::Options options;
        options.url = url;
        options.reconnectDelayMs = 50;
        options.reconnectDelayMaxMs = 200;
        options.connectTimeoutMs = 5000;
        options.log = [this](const std::string& line) { logs.push_back(line); };
        return options;
    }

    // Records the connection notices and the named events.
    void Attach(net::SocketIoClient& client, const std::vector<std::string>& events) {
        client.OnConnect([this] { items.push_back("connect"); });
        client.OnDisconnect([this](const std::string& reason) { items.push_back("disconnect:" + reason); });
        client.OnConnectError([this](const std::string& message) { items.push_back("error:" + message); });
        for (const auto& name : events) {
            client.On(name, [this, name](const nlohmann::ordered_json& args) {
                items.push_back(name + " " + args.dump());
            });
        }
    }

    std::size_t Count(const std::string& item) const {
        std::size_t n = 0;
        for (const auto& i : items) n += i == item ? 1 : 0;
        return n;
    }

    bool Has(const std::string& item) const { return Count(item) > 0; }

    bool HasPrefix(const std::string& prefix) const {
        for (const auto& i : items) {
            if (i.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    bool LogHas(const std::string& text) const {
        for (const auto& line : logs) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string Dump() const {
        std::string text = "items:";
        for (const auto& i : items) text += "\n  " + i;
        text += "\nlogs:";
        for (const auto& l : logs) text += "\n  " + l;
        return text;
    }
};

// Polls the client as a game frame loop would until done() holds; false if it never did.
inline bool PumpUntil(net::SocketIoClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        client.Poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
}

// Polls for a while regardless, for checks that something does NOT happen.
inline void PumpFor(net::SocketIoClient& client, std::chrono::milliseconds duration) {
    PumpUntil(client, [] { return false; }, duration);
}

inline std::string LocalUrl(int port) { return "ws://127.0.0.1:" + std::to_string(port); }

// A matcher for NodeProcess::WaitFor: the object has the member.
inline std::function<bool(const nlohmann::json&)> HasMember(const std::string& member) {
    return [member](const nlohmann::json& line) { return line.is_object() && line.contains(member); };
}

// A matcher: an {"event":name,...} line.
inline std::function<bool(const nlohmann::json&)> IsEvent(const std::string& name) {
    return [name](const nlohmann::json& line) {
        return line.is_object() && line.contains("event") && line["event"] == name;
    };
}

}  // namespace sio_test
