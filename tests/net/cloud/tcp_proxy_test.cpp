#include <gtest/gtest.h>

#include <string>

#include "tests/net/cloud/emulator_process.h"
#include "tests/net/cloud/stand_in_server.h"

namespace {

using cloudtest::StandInRequest;
using cloudtest::StandInResponse;

// The forwarder a watch test cuts connections with: each connection made through it reaches
// the server and brings the whole answer back, the first one as well as those after it.
TEST(TcpProxyTest, EachConnectionIsForwardedBothWays) {
    cloudtest::StandInServer server([](const StandInRequest& request) {
        return StandInResponse{200, {{"Content-Type", "text/plain"}}, "answer to " + request.Path() + std::string(20000, '.')};
    });
    cloudtest::TcpProxy proxy(server.Port());
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        std::string body;
        EXPECT_EQ(cloudtest::BrowserGet("http://127.0.0.1:" + std::to_string(proxy.Port()) + "/" + std::to_string(i), &body), 200);
        EXPECT_EQ(body, "answer to /" + std::to_string(i) + std::string(20000, '.'));
        EXPECT_EQ(proxy.Accepted(), i);
    }
    EXPECT_EQ(server.Requests().size(), 3u);
}

}  // namespace
