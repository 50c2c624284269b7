#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "engine/core/main_thread_queue.h"
#include "net/cloud/firestore_client.h"
#include "tests/net/cloud/emulator_process.h"
#include "tests/net/cloud/stand_in_server.h"

namespace {

using cloudtest::StandInRequest;
using cloudtest::StandInResponse;
using cloudtest::StandInServer;

const char* const kDocument = R"({"name":"projects/demo-x/databases/(default)/documents/public/Game",)"
                              R"("fields":{"text":{"stringValue":"hello"}},"updateTime":"2026-01-01T00:00:00Z"})";

StandInResponse Error(int status, const char* name) {
    return {status, {{"Content-Type", "application/json"}},
            std::string(R"({"error":{"code":)") + std::to_string(status) + R"(,"status":")" + name + R"("}})"};
}

std::string Bearer(const StandInRequest& request) {
    auto it = request.headers.find("authorization");
    return it == request.headers.end() ? std::string() : it->second;
}

class FirestoreRetryTest : public testing::Test {
protected:
    // A client of the stand-in whose token source hands out "tok1", and "tok2" when asked to renew.
    std::unique_ptr<net::FirestoreClient> Client(StandInServer& server) {
        net::CloudSettings settings;
        settings.projectId = "demo-x";
        settings.firestoreHost = server.Base();
        return std::make_unique<net::FirestoreClient>(
            settings, queue, [](std::function<void(const std::string&)> next) { next("tok1"); },
            [this](std::function<void(const std::string&)> next) {
                ++refreshes;
                next(refreshAnswer());
            });
    }

    net::ReadResult Read(net::FirestoreClient& client) {
        std::optional<net::ReadResult> result;
        client.Get("public/Game", [&](const net::ReadResult& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }, std::chrono::seconds(60)));
        return result.value_or(net::ReadResult{});
    }

    engine::MainThreadQueue queue;
    std::atomic<int> refreshes{0};
    std::function<std::string()> refreshAnswer = [] { return std::string("tok2"); };
};

TEST_F(FirestoreRetryTest, PassingFailuresAreTriedAgainUntilTheServiceAnswers) {
    for (int status : {503, 429, 500}) {
        SCOPED_TRACE(status);
        std::atomic<int> seen{0};
        StandInServer server([&](const StandInRequest&) {
            return ++seen <= 2 ? Error(status, "UNAVAILABLE") : StandInResponse{200, {}, kDocument};
        });
        auto client = Client(server);
        const net::ReadResult result = Read(*client);
        EXPECT_EQ(result.status, net::ReadResult::Status::Found);
        EXPECT_EQ(server.Requests().size(), 3u);
    }
}

TEST_F(FirestoreRetryTest, AFailureThatLastsIsReportedAfterTheLastAttempt) {
    StandInServer server([](const StandInRequest&) { return Error(503, "UNAVAILABLE"); });
    auto client = Client(server);
    std::optional<net::WriteResult> written;
    client->Set("users/u/Documents/saveTrack", {{"text", "x"}}, [&](const net::WriteResult& r) { written = r; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return written.has_value(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(written->ok);
    EXPECT_EQ(written->error, "UNAVAILABLE");
    EXPECT_EQ(server.Requests().size(), static_cast<std::size_t>(net::FirestoreClient::kMostAttempts));
}

TEST_F(FirestoreRetryTest, ARefusedTokenIsRenewedOnceAndTheCallRepeated) {
    StandInServer server([](const StandInRequest& request) {
        return Bearer(request) == "Bearer tok2" ? StandInResponse{200, {}, kDocument} : Error(401, "UNAUTHENTICATED");
    });
    auto client = Client(server);
    EXPECT_EQ(Read(*client).status, net::ReadResult::Status::Found);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Bearer(requests[0]), "Bearer tok1");
    EXPECT_EQ(Bearer(requests[1]), "Bearer tok2");
    EXPECT_EQ(refreshes.load(), 1);
}

TEST_F(FirestoreRetryTest, ATokenRefusedAgainAfterRenewalFailsTheCall) {
    StandInServer server([](const StandInRequest&) { return Error(401, "UNAUTHENTICATED"); });
    auto client = Client(server);
    const net::ReadResult result = Read(*client);
    EXPECT_EQ(result.status, net::ReadResult::Status::Failed);
    EXPECT_EQ(result.error, "UNAUTHENTICATED");
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(refreshes.load(), 1);
}

TEST_F(FirestoreRetryTest, AWatchWithARefusedTokenWaitsForARenewedOneBeforeConnectingAgain) {
    // tok1 is refused; tok2 reaches the rules, which refuse the document for good.
    StandInServer server([](const StandInRequest& request) {
        return Bearer(request) == "Bearer tok2" ? Error(403, "PERMISSION_DENIED") : Error(401, "UNAUTHENTICATED");
    });
    auto client = Client(server);
    // The first two renewals find no token; the service must hear nothing meanwhile.
    std::vector<std::size_t> requestsAtRenewal;
    refreshAnswer = [&] {
        requestsAtRenewal.push_back(server.Requests().size());
        return requestsAtRenewal.size() <= 2 ? std::string() : std::string("tok2");
    };
    std::optional<std::string> ended;
    client->Watch("users/u/Documents/LoginInfo", [](const net::DocumentSnapshot&) {}, [&](const std::string& e) { ended = e; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return ended.has_value(); }, std::chrono::seconds(60)));
    EXPECT_EQ(*ended, "PERMISSION_DENIED");
    ASSERT_EQ(requestsAtRenewal.size(), 3u);
    EXPECT_EQ(requestsAtRenewal, (std::vector<std::size_t>{1, 1, 1}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Bearer(requests[0]), "Bearer tok1");
    EXPECT_EQ(Bearer(requests[1]), "Bearer tok2");
}

}  // namespace
