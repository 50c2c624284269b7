#include "net/cloud/firestore_client.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/main_thread_queue.h"
#include "net/cloud/auth_client.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

using namespace std::chrono_literals;
using cloudtest::EmulatorEnvironment;
using net::FieldMap;
using net::FieldValue;
using net::ReadResult;

[[maybe_unused]] testing::Environment* const kEmulators =
    testing::AddGlobalTestEnvironment(new EmulatorEnvironment(/*auth=*/true, /*firestore=*/true));

// One signed-in device: its data folder, its sign-in and its document client.
struct Device {
    cloudtest::TempFolder folder;
    std::unique_ptr<net::AuthClient> auth;
    std::unique_ptr<net::FirestoreClient> store;

    std::string UserId() const { return auth->CurrentUser() ? auth->CurrentUser()->userId : std::string(); }
};

class FirestoreClientTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EmulatorEnvironment::Ready()) << EmulatorEnvironment::Error();
        settings.projectId = cloudtest::kProject;
        settings.apiKey = "test-api-key";
        settings.authHost = EmulatorEnvironment::AuthHost();
        settings.firestoreHost = EmulatorEnvironment::FirestoreHost();
    }

    // A device signed in as a new guest, or with the Google account `googleSub` when given.
    std::unique_ptr<Device> SignedInDevice(const std::string& googleSub = {}, net::CloudSettings storeSettings = {}) {
        auto device = std::make_unique<Device>();
        device->auth = std::make_unique<net::AuthClient>(settings, queue, device->folder.Path());
        std::optional<net::AuthResult> result;
        auto done = [&](const net::AuthResult& r) { result = r; };
        if (googleSub.empty()) {
            device->auth->SignInAnonymously(done);
        } else {
            device->auth->SignInWithGoogle(
                cloudtest::FakeIdToken(nlohmann::json{{"sub", googleSub}, {"name", "Racer"}}.dump()), done);
        }
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); }));
        EXPECT_TRUE(result && result->ok);
        net::AuthClient* auth = device->auth.get();
        device->store = std::make_unique<net::FirestoreClient>(
            storeSettings.projectId.empty() ? settings : storeSettings, queue,
            [auth](std::function<void(const std::string&)> next) { auth->GetIdToken(std::move(next)); });
        return device;
    }

    // A client that passes the security rules, for setting up and checking documents.
    std::unique_ptr<net::FirestoreClient> Administrator() {
        return std::make_unique<net::FirestoreClient>(settings, queue, [](std::function<void(const std::string&)> next) {
            next("owner");
        });
    }

    ReadResult Read(net::FirestoreClient& store, const std::string& path) {
        std::optional<ReadResult> result;
        store.Get(path, [&](const ReadResult& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); })) << path;
        return result.value_or(ReadResult{});
    }

    net::WriteResult Write(net::FirestoreClient& store, const std::string& path, const FieldMap& fields) {
        std::optional<net::WriteResult> result;
        store.Set(path, fields, [&](const net::WriteResult& r) { result = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return result.has_value(); })) << path;
        return result.value_or(net::WriteResult{});
    }

    static std::string Text(const net::DocumentSnapshot& snapshot, const std::string& field) {
        auto it = snapshot.fields.find(field);
        if (it == snapshot.fields.end() || !it->second.AsString()) return "<none>";
        return *it->second.AsString();
    }

    net::CloudSettings settings;
    engine::MainThreadQueue queue;
};

TEST_F(FirestoreClientTest, MissingDocumentIsReportedAsMissing) {
    auto device = SignedInDevice();
    const ReadResult result = Read(*device->store, "users/" + device->UserId() + "/Documents/saveTrack");
    EXPECT_EQ(result.status, ReadResult::Status::Missing) << result.error;
    EXPECT_FALSE(result.document.exists);
}

TEST_F(FirestoreClientTest, WriteThenReadBackKeepsNestedMapsAndIntegers) {
    auto device = SignedInDevice();
    const std::string path = "users/" + device->UserId() + "/Documents/User";
    const FieldMap fields = {
        {"Match", FieldMap{{"Day", FieldMap{{"day", "2024-05-01"}, {"count", std::int32_t{3}}}},
                           {"All", FieldMap{{"count", std::numeric_limits<std::int32_t>::max()}}}}},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"ratio", 0.1},
        {"flag", true},
        {"name", "Grid \xC3\xA9 \xF0\x9F\x98\x80 \"quoted\""},
        {"empty", FieldMap{}},
    };
    const net::WriteResult written = Write(*device->store, path, fields);
    ASSERT_TRUE(written.ok) << written.error;

    const ReadResult read = Read(*device->store, path);
    ASSERT_EQ(read.status, ReadResult::Status::Found) << read.error;
    EXPECT_TRUE(read.document.fields == fields);
    EXPECT_FALSE(read.document.updateTime.empty());
    const FieldValue& count = read.document.fields.at("Match").AsMap()->at("Day").AsMap()->at("count");
    ASSERT_NE(count.AsInteger(), nullptr);
    EXPECT_EQ(*count.AsInteger(), 3);

    // A write replaces the document whole: fields not written again are gone.
    ASSERT_TRUE(Write(*device->store, path, {{"text", "only"}}).ok);
    const ReadResult replaced = Read(*device->store, path);
    ASSERT_EQ(replaced.status, ReadResult::Status::Found);
    EXPECT_TRUE(replaced.document.fields == (FieldMap{{"text", "only"}}));
}

TEST_F(FirestoreClientTest, WatchSeesItsOwnWriteAndThenAnotherDevicesWrite) {
    // The same Google account on two devices: one Firebase account, one login document.
    const std::string account = "google-" + cloudtest::RandomName();
    auto deviceA = SignedInDevice(account);
    auto deviceB = SignedInDevice(account);
    ASSERT_EQ(deviceA->UserId(), deviceB->UserId());
    const std::string path = "users/" + deviceA->UserId() + "/Documents/LoginInfo";

    ASSERT_TRUE(Write(*deviceA->store, path, {{"DeviceID", "device-A"}, {"DeviceLogin", "A"}}).ok);
    std::vector<net::DocumentSnapshot> seen;
    std::vector<std::string> errors;
    deviceA->store->Watch(
        path, [&](const net::DocumentSnapshot& s) { seen.push_back(s); },
        [&](const std::string& e) { errors.push_back(e); });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen[0].exists);
    EXPECT_EQ(Text(seen[0], "DeviceID"), "device-A");
    EXPECT_EQ(seen[0].path, path);

    ASSERT_TRUE(Write(*deviceB->store, path, {{"DeviceID", "device-B"}, {"DeviceLogin", "B"}}).ok);
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 2; }));
    EXPECT_EQ(Text(seen[1], "DeviceID"), "device-B");
    EXPECT_EQ(Text(seen[1], "DeviceLogin"), "B");

    // Rewriting the same content changes nothing, so no snapshot follows.
    ASSERT_TRUE(Write(*deviceB->store, path, {{"DeviceID", "device-B"}, {"DeviceLogin", "B"}}).ok);
    cloudtest::DrainFor(queue, 300ms);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FirestoreClientTest, WatchOfAMissingDocumentSeesItAppear) {
    auto device = SignedInDevice();
    const std::string path = "users/" + device->UserId() + "/Documents/LoginInfo";
    std::vector<net::DocumentSnapshot> seen;
    device->store->Watch(path, [&](const net::DocumentSnapshot& s) { seen.push_back(s); });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 1; }));
    EXPECT_FALSE(seen[0].exists);

    ASSERT_TRUE(Write(*device->store, path, {{"DeviceID", "device-A"}}).ok);
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 2; }));
    EXPECT_TRUE(seen[1].exists);
    EXPECT_EQ(Text(seen[1], "DeviceID"), "device-A");
}

TEST_F(FirestoreClientTest, WatchReconnectsAfterTheConnectionDrops) {
    const int firestorePort = std::stoi(EmulatorEnvironment::FirestoreHost().substr(EmulatorEnvironment::FirestoreHost().rfind(':') + 1));
    cloudtest::TcpProxy proxy(firestorePort);
    net::CloudSettings throughProxy = settings;
    throughProxy.firestoreHost = "127.0.0.1:" + std::to_string(proxy.Port());
    auto watcher = SignedInDevice({}, throughProxy);
    const std::string path = "users/" + watcher->UserId() + "/Documents/LoginInfo";
    ASSERT_TRUE(Write(*watcher->store, path, {{"DeviceID", "first"}}).ok);

    std::vector<net::DocumentSnapshot> seen;
    watcher->store->Watch(path, [&](const net::DocumentSnapshot& s) { seen.push_back(s); });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 1; }));
    const int before = proxy.Accepted();

    proxy.DropAll();
    // Wait until the watch is connected again before the change is made.
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return proxy.Accepted() >= before + 2; }, 20s));
    cloudtest::DrainFor(queue, 500ms);
    EXPECT_EQ(seen.size(), 1u) << "nothing changed, so the reconnect repeats no snapshot";

    auto admin = Administrator();
    ASSERT_TRUE(Write(*admin, path, {{"DeviceID", "second"}}).ok);
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen.size() == 2; }, 20s));
    EXPECT_EQ(Text(seen[1], "DeviceID"), "second");
}

TEST_F(FirestoreClientTest, StoppedWatchDeliversNothingMore) {
    auto device = SignedInDevice();
    const std::string path = "users/" + device->UserId() + "/Documents/LoginInfo";
    int seen = 0;
    const auto id = device->store->Watch(path, [&](const net::DocumentSnapshot&) { ++seen; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return seen == 1; }));
    device->store->StopWatch(id);
    ASSERT_TRUE(Write(*device->store, path, {{"DeviceID", "later"}}).ok);
    cloudtest::DrainFor(queue, 500ms);
    EXPECT_EQ(seen, 1);
}

TEST_F(FirestoreClientTest, RulesRefuseAnotherUsersDocument) {
    auto owner = SignedInDevice();
    auto intruder = SignedInDevice();
    const std::string path = "users/" + owner->UserId() + "/Documents/saveTrack";
    ASSERT_TRUE(Write(*owner->store, path, {{"text", "mine"}}).ok);

    const ReadResult read = Read(*intruder->store, path);
    EXPECT_EQ(read.status, ReadResult::Status::Failed);
    EXPECT_EQ(read.error, "PERMISSION_DENIED");
    const net::WriteResult write = Write(*intruder->store, path, {{"text", "theirs"}});
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.error, "PERMISSION_DENIED");
    // Nor the user document itself or a deeper one.
    EXPECT_FALSE(Write(*intruder->store, "users/" + owner->UserId(), {{"x", 1}}).ok);
    EXPECT_FALSE(Write(*intruder->store, path + "/More/deeper", {{"x", 1}}).ok);

    std::optional<std::string> watchError;
    int snapshots = 0;
    intruder->store->Watch(
        path, [&](const net::DocumentSnapshot&) { ++snapshots; }, [&](const std::string& e) { watchError = e; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return watchError.has_value(); }));
    EXPECT_EQ(*watchError, "PERMISSION_DENIED");
    EXPECT_EQ(snapshots, 0);

    const ReadResult unchanged = Read(*owner->store, path);
    ASSERT_EQ(unchanged.status, ReadResult::Status::Found);
    EXPECT_EQ(Text(unchanged.document, "text"), "mine");
}

TEST_F(FirestoreClientTest, PublicDocumentsAreReadOnlyForSignedInPlayers) {
    const std::string path = "public/" + cloudtest::RandomName();
    auto admin = Administrator();
    ASSERT_TRUE(Write(*admin, path, {{"text", "hello"}, {"minversion", "1.10"}}).ok);

    auto player = SignedInDevice();
    const ReadResult read = Read(*player->store, path);
    ASSERT_EQ(read.status, ReadResult::Status::Found) << read.error;
    EXPECT_EQ(Text(read.document, "minversion"), "1.10");
    EXPECT_FALSE(Write(*player->store, path, {{"text", "defaced"}}).ok);

    net::FirestoreClient anonymous(settings, queue, {});
    EXPECT_EQ(Read(anonymous, path).status, ReadResult::Status::Failed);
    // A signed-out player's own-looking path is refused as well.
    EXPECT_FALSE(Write(anonymous, "users/" + player->UserId() + "/Documents/x", {{"text", "t"}}).ok);
}

TEST_F(FirestoreClientTest, PathsThatNameNoDocumentAreRefused) {
    auto admin = Administrator();
    for (const std::string path : {"", "users", "users/", "users//Documents/x", "a/b/c", "users/../public/Game", "/public/Game"}) {
        EXPECT_FALSE(net::FirestoreClient::IsDocumentPath(path)) << path;
        const ReadResult read = Read(*admin, path);
        EXPECT_EQ(read.status, ReadResult::Status::Failed) << path;
        EXPECT_EQ(read.error, "INVALID_PATH") << path;
        EXPECT_FALSE(Write(*admin, path, {{"x", 1}}).ok) << path;
    }
    // A key with spaces and symbols is one path segment, escaped on the way.
    const std::string odd = "public/a key?#%&+";
    EXPECT_TRUE(net::FirestoreClient::IsDocumentPath(odd));
    ASSERT_TRUE(Write(*admin, odd, {{"text", "odd"}}).ok);
    const ReadResult read = Read(*admin, odd);
    ASSERT_EQ(read.status, ReadResult::Status::Found) << read.error;
    EXPECT_EQ(Text(read.document, "text"), "odd");
}

TEST_F(FirestoreClientTest, UnreachableServiceFailsReadsAndWrites) {
    net::CloudSettings nowhere = settings;
    nowhere.firestoreHost = "127.0.0.1:" + std::to_string(cloudtest::FreePort());
    net::FirestoreClient store(nowhere, queue, {});
    const ReadResult read = Read(store, "public/Game");
    EXPECT_EQ(read.status, ReadResult::Status::Failed);
    EXPECT_FALSE(read.error.empty());
    EXPECT_FALSE(Write(store, "public/Game", {{"text", "t"}}).ok);
}

}  // namespace
