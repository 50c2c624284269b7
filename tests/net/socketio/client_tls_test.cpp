// wss: the same client over TLS against the real server, and refusal of certificates that
// are not trusted or do not name the host.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/client_test_support.h"
#include "tests/net/socketio/node_process.h"
#include "tests/net/socketio/test_certificate.h"

namespace {

using namespace sio_test;
using nlohmann::json;

std::unique_ptr<NodeProcess> StartTlsServer(const TestCertificate& certificate, int* port) {
    auto server = std::make_unique<NodeProcess>(
        ScriptPath("echo_server.js"),
        std::vector<std::string>{"--key", certificate.KeyFile(), "--cert", certificate.CertFile(), "--greet", "1"});
    *port = server->WaitForPort();
    return server;
}

std::string SecureUrl(int port) { return "wss://127.0.0.1:" + std::to_string(port); }

TEST(ClientTlsTest, ConnectsOverWssToATrustedServer) {
    TestCertificate certificate("IP:127.0.0.1,DNS:localhost");
    int port = 0;
    auto server = StartTlsServer(certificate, &port);
    ASSERT_GT(port, 0);

    Recorder recorder;
    auto options = recorder.MakeOptions(SecureUrl(port));
    options.tlsCaFile = certificate.CertFile();
    net::SocketIoClient client(options);
    recorder.Attach(client, {"register", "seq", "echo"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("seq"); })) << recorder.Dump();
    EXPECT_EQ(recorder.items[0], "connect");
    EXPECT_EQ(recorder.items[1], "register [{\"id\":\"" + client.Id() + "\"}]");

    client.Emit("sendMessage", nlohmann::ordered_json{{"from", ""}, {"text", "over tls"}});
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("echo"); })) << recorder.Dump();
    const json received = server->WaitFor(IsEvent("sendMessage"), 5s);
    ASSERT_FALSE(received.is_null());
    EXPECT_EQ(received["args"][0]["text"], "over tls");
}

struct RefusalCase {
    const char* name;
    std::string subjectAltName;  // of the server's certificate
    bool trustIt;                // pass it as the client's CA file
    std::string reason;          // part of the connect error
};

class ClientTlsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ClientTlsRefusalTest, RefusesTheServer) {
    TestCertificate certificate(GetParam().subjectAltName);
    int port = 0;
    auto server = StartTlsServer(certificate, &port);
    ASSERT_GT(port, 0);

    Recorder recorder;
    auto options = recorder.MakeOptions(SecureUrl(port));
    options.reconnect = false;
    if (GetParam().trustIt) options.tlsCaFile = certificate.CertFile();
    net::SocketIoClient client(options);
    recorder.Attach(client, {"register"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("error:"); })) << recorder.Dump();
    EXPECT_FALSE(recorder.Has("connect"));
    EXPECT_FALSE(client.Connected());
    bool found = false;
    for (const auto& item : recorder.items) found = found || item.find(GetParam().reason) != std::string::npos;
    EXPECT_TRUE(found) << recorder.Dump();
    EXPECT_TRUE(server->WaitFor(HasMember("connection"), 200ms).is_null());
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, ClientTlsRefusalTest,
    ::testing::Values(RefusalCase{"Untrusted", "IP:127.0.0.1", false, "certificate verify failed"},
                      RefusalCase{"OtherHost", "DNS:other.example,IP:10.9.8.7", true, "mismatch"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(ClientTlsTest, AMissingCaFileIsAConnectError) {
    Recorder recorder;
    auto options = recorder.MakeOptions("wss://127.0.0.1:9");
    options.reconnect = false;
    options.tlsCaFile = "/nonexistent/ca.pem";
    net::SocketIoClient client(options);
    recorder.Attach(client, {});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("error:TLS setup"); })) << recorder.Dump();
}

}  // namespace
