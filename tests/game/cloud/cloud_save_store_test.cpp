/*
 * Runs the save store against sign-in and document emulators, with two devices sharing one
 * account. Each test starts asynchronous transfers and drains one main-thread queue until a
 * callback has filled an optional, then checks the text that came back and often the documents
 * left in the account. A hook called between parts lets a test hold or drop an upload at a chosen
 * part, so overlaps do not depend on timing. The first device must sign in before the second can
 * be opened, because the second gets its account from the first one's session file.
 */
#include "game/cloud/cloud_save_store.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/main_thread_queue.h"
#include "game/cloud/cloud_save_layout.h"
#include "net/cloud/auth_client.h"
#include "net/cloud/firestore_client.h"
#include "tests/game/cloud/many_saves.h"
#include "tests/net/cloud/emulator_process.h"

namespace {

using cloudtest::EmulatorEnvironment;
using namespace std::chrono_literals;
namespace store = cloud_save_store;

// The variable exists for its initializer, which registers the emulators before any test runs.
// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const kEmulators =
    testing::AddGlobalTestEnvironment(new EmulatorEnvironment(/*auth=*/true, /*firestore=*/true));

// One device signed into the account: its folder, its sign-in and its document client.
struct Device {
    cloudtest::TempFolder folder{"gridracer-cloud-store"};
    std::unique_ptr<net::AuthClient> auth;
    // Declared after auth so that it is destroyed first: its token callback holds a raw pointer to
    // the auth client.
    std::unique_ptr<net::FirestoreClient> documents;
    // Needs a signed-in user, since CurrentUser is dereferenced unchecked. The result carries raw
    // pointers, so the device must stay alive until the transfer has answered.
    store::Place Place() { return {documents.get(), auth.get(), "users/" + auth->CurrentUser()->userId}; }
};

class CloudSaveStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EmulatorEnvironment::Ready()) << EmulatorEnvironment::Error();
        settings.projectId = cloudtest::kProject;
        settings.apiKey = "test-api-key";
        settings.authHost = EmulatorEnvironment::AuthHost();
        settings.firestoreHost = EmulatorEnvironment::FirestoreHost();
        first = Open(first_folder_ = std::make_unique<cloudtest::TempFolder>("gridracer-cloud-store"));
        std::optional<net::AuthResult> signedIn;
        first->auth->SignInAnonymously([&](const net::AuthResult& r) { signedIn = r; });
        ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return signedIn.has_value(); }));
        ASSERT_TRUE(signedIn->ok) << signedIn->error;
        // The second device: the same account, its sign-in copied over.
        second_folder_ = std::make_unique<cloudtest::TempFolder>("gridracer-cloud-store");
        // The copy has to come before Open: the signed-in user is checked right after it, with no
        // draining of the queue in between.
        std::filesystem::copy_file(first_folder_->Path() / net::AuthClient::kSessionFile,
                                   second_folder_->Path() / net::AuthClient::kSessionFile);
        second = Open(second_folder_);
        ASSERT_TRUE(second->auth->CurrentUser());
    }
    // The hook is a global that outlives the fixture, and tests put lambdas in it that refer to
    // their own locals. Clearing it here also covers a test that left early on a failed assertion.
    void TearDown() override { store::betweenParts = {}; }

    // The token callback captures the auth client's raw address. That address stays valid when the
    // Device is handed on, because both are held by unique_ptr. The folder stays with the caller
    // and must outlive the device.
    std::unique_ptr<Device> Open(const std::unique_ptr<cloudtest::TempFolder>& folder) {
        auto device = std::make_unique<Device>();
        device->auth = std::make_unique<net::AuthClient>(settings, queue, folder->Path());
        net::AuthClient* auth = device->auth.get();
        device->documents = std::make_unique<net::FirestoreClient>(
            settings, queue, [auth](std::function<void(const std::string&)> next) { auth->GetIdToken(std::move(next)); });
        return device;
    }

    // Turns the asynchronous upload into a blocking call. A timeout is reported with EXPECT, as
    // ASSERT cannot be used in a function that returns a value, and gives a Refused outcome so
    // that no caller takes silence for success.
    store::Outcome Upload(Device& device, const std::string& text) {
        std::optional<store::Outcome> outcome;
        store::Upload(device.Place(), text, 1, {}, [&](const store::Outcome& o) { outcome = o; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return outcome.has_value(); }, 120s));
        return outcome.value_or(store::Outcome{store::Failure::Refused, "no answer"});
    }
    store::DownloadOutcome Download(Device& device, store::Progress progress = {}) {
        std::optional<store::DownloadOutcome> outcome;
        store::Download(device.Place(), std::move(progress), [&](const store::DownloadOutcome& o) { outcome = o; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return outcome.has_value(); }, 120s));
        return outcome.value_or(store::DownloadOutcome{});
    }

    // What lies in the account's documents, read past the security rules.
    std::string CopyPath() const { return "users/" + first->auth->CurrentUser()->userId + "/Documents/saveTrack"; }
    net::ReadResult ReadCopyDocument() {
        auto admin = Administrator();
        std::optional<net::ReadResult> read;
        admin->Get(CopyPath(), [&](const net::ReadResult& r) { read = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return read.has_value(); }));
        return read.value_or(net::ReadResult{});
    }
    std::vector<std::string> PartNames() {
        auto admin = Administrator();
        std::optional<net::ListResult> listed;
        admin->List(CopyPath() + "/parts", [&](const net::ListResult& r) { listed = r; });
        EXPECT_TRUE(cloudtest::DrainUntil(queue, [&] { return listed.has_value(); }));
        std::vector<std::string> names;
        if (!listed || !listed->ok) return names;
        // Keeps what follows the last slash: "users/u/Documents/saveTrack/parts/x" gives "x".
        for (const std::string& path : listed->paths) names.push_back(path.substr(path.rfind('/') + 1));
        return names;
    }
    // The Firestore emulator takes the token "owner" as an administrator and skips the security
    // rules. The token is passed on at once, so no sign-in is involved.
    std::unique_ptr<net::FirestoreClient> Administrator() {
        return std::make_unique<net::FirestoreClient>(settings, queue, [](std::function<void(const std::string&)> next) { next("owner"); });
    }

    // Declared first and so destroyed last, after the devices whose clients were built on it.
    engine::MainThreadQueue queue;
    net::CloudSettings settings;
    std::unique_ptr<cloudtest::TempFolder> first_folder_;
    std::unique_ptr<cloudtest::TempFolder> second_folder_;
    std::unique_ptr<Device> first;
    std::unique_ptr<Device> second;
};

TEST_F(CloudSaveStoreTest, ALargeCopyGoesInPartsAndASmallOneBackToTheOneDocumentForm) {
    const std::string large = ManySaves(500, 300);
    // 13 << 20 is 13,631,488 bytes, far beyond the 1 MiB Firestore allows in one document, so this
    // copy cannot be stored without parts.
    ASSERT_GT(large.size(), 13u << 20);
    ASSERT_TRUE(Upload(*first, large).Ok());
    const net::ReadResult manifest = ReadCopyDocument();
    ASSERT_EQ(manifest.status, net::ReadResult::Status::Found);
    // A device that reads only "text" finds nothing it would store.
    EXPECT_EQ(*manifest.document.fields.at("text").AsString(), "");
    const auto parts = cloud_save_layout::ReadManifest(manifest.document.fields);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->bytes, static_cast<std::int64_t>(large.size()));
    EXPECT_EQ(static_cast<std::int64_t>(PartNames().size()), parts->parts);

    const store::DownloadOutcome downloaded = Download(*second);
    ASSERT_TRUE(downloaded.Ok()) << downloaded.detail;
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(downloaded.text == large);
    EXPECT_FALSE(downloaded.updateTime.empty());

    // A copy that fits is one document again, and the parts go.
    const std::string small = ManySaves(3, 10);
    // The other device does the shrinking, so the parts to remove are ones it did not write
    // itself.
    ASSERT_TRUE(Upload(*second, small).Ok());
    EXPECT_EQ(*ReadCopyDocument().document.fields.at("text").AsString(), small);
    EXPECT_TRUE(PartNames().empty());
    EXPECT_EQ(Download(*first).text, small);
}

TEST_F(CloudSaveStoreTest, ADownloadDuringAnotherDevicesUploadGetsOneWholeUpload) {
    const std::string before = ManySaves(150, 300);
    const std::string after = ManySaves(160, 300);
    ASSERT_TRUE(Upload(*first, before).Ok());

    // The second device's upload stops after its second part.
    std::function<void()> held;
    store::betweenParts = [&](int written, std::function<void()> goOn) {
        // With one part written the upload goes on. At two its continuation is kept, and the
        // upload rests there until the test calls it.
        if (written == 2 && !held) held = std::move(goOn);
        else goOn();
    };
    std::optional<store::Outcome> uploaded;
    store::Upload(second->Place(), after, 160, {}, [&](const store::Outcome& o) { uploaded = o; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return static_cast<bool>(held); }, 60s));
    EXPECT_TRUE(Download(*first).text == before) << "a download meanwhile reads the upload before, whole";

    // Now the held upload finishes while a download is between two parts of the copy before.
    bool released = false;
    // At done == 1 nothing happens; at 2 the held upload is released and drained to its end before
    // the download may go on. This drain runs inside the one in Download, so the queue must allow
    // nesting. The released flag keeps the restarted download, which reaches 2 again, from calling
    // an emptied function.
    const store::DownloadOutcome mixed = Download(*first, [&](int done, int) {
        if (done != 2 || released) return;
        released = true;
        auto goOn = std::move(held);
        goOn();
        ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return uploaded.has_value(); }, 60s));
    });
    ASSERT_TRUE(released);
    // Checked again out here because a failed ASSERT inside the lambda leaves only the lambda.
    ASSERT_TRUE(uploaded && uploaded->Ok());
    ASSERT_TRUE(mixed.Ok()) << mixed.detail;
    EXPECT_TRUE(mixed.text == after) << "the download started again from the new upload";
}

TEST_F(CloudSaveStoreTest, PartsOfAnUploadCutShortAreRemovedByTheNextOne) {
    bool cut = false;
    store::betweenParts = [&](int written, std::function<void()> goOn) {
        if (written < 2) return goOn();
        // The device is gone after two parts: nothing more is written.
        cut = true;
    };
    // The continuation is dropped, so this callback must never run. It captures nothing, as the
    // upload has no end the test could wait for.
    store::Upload(first->Place(), ManySaves(150, 300), 150, {}, [](const store::Outcome& o) { ADD_FAILURE() << "cut short: " << o.detail << " " << static_cast<int>(o.failure); });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return cut; }, 60s));
    // Without this the next upload would also stop after two parts and run into its timeout.
    store::betweenParts = {};
    EXPECT_EQ(PartNames().size(), 2u);
    EXPECT_EQ(ReadCopyDocument().status, net::ReadResult::Status::Missing) << "no manifest names the parts";

    const std::string next = ManySaves(100, 300);
    ASSERT_TRUE(Upload(*second, next).Ok());
    const auto manifest = cloud_save_layout::ReadManifest(ReadCopyDocument().document.fields);
    ASSERT_TRUE(manifest);
    const std::vector<std::string> names = PartNames();
    // The count and the names together show the two stray parts are gone: had they stayed, there
    // would be two more names than the manifest states, and they would belong to another upload.
    EXPECT_EQ(static_cast<std::int64_t>(names.size()), manifest->parts);
    for (const std::string& name : names) EXPECT_TRUE(cloud_save_layout::IsPartOf(name, manifest->upload)) << name;
    EXPECT_TRUE(Download(*first).text == next);
}

TEST_F(CloudSaveStoreTest, ACopyAnOlderDeviceWroteOverAPartedOneIsTheOneDownloaded) {
    ASSERT_TRUE(Upload(*first, ManySaves(100, 300)).Ok());
    // The older device knows one document with one field.
    const std::string older = ManySaves(2, 5);
    std::optional<net::WriteResult> written;
    // Written through the plain client, so only this document changes and the parts of the first
    // upload still lie beneath it. The download has to go by the document, not by the parts it
    // could find.
    second->documents->Set(CopyPath(), {{"text", older}}, [&](const net::WriteResult& r) { written = r; });
    ASSERT_TRUE(cloudtest::DrainUntil(queue, [&] { return written.has_value(); }));
    ASSERT_TRUE(written->ok) << written->error;
    const store::DownloadOutcome downloaded = Download(*first);
    ASSERT_TRUE(downloaded.Ok());
    EXPECT_EQ(downloaded.text, older);
}

TEST_F(CloudSaveStoreTest, NoCopyAndAnUnreachableOrSilentServiceAreToldApart) {
    // Asked while the device still has its working client, so an empty account is told from a
    // failing service.
    EXPECT_EQ(Download(*first).failure, store::Failure::NoCopy);
    // A service that takes connections and never answers: a socket that listens and no more.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the system choose a free one; getsockname reads it back
    // below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // The system completes connections for a listening socket even though accept is never called,
    // so a client connects, sends its request and waits.
    ASSERT_EQ(::listen(silent, 16), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The first host has no listener, so connecting fails quickly; the second connects but stays
    // silent, so the client itself must give up within the 120 seconds the helpers wait.
    for (const std::string& host : {"127.0.0.1:" + std::to_string(cloudtest::FreePort()), "127.0.0.1:" + std::to_string(ntohs(address.sin_port))}) {
        SCOPED_TRACE(host);
        // Only the document host changes. Sign-in keeps its working host, so the failure comes
        // from the document service and not from fetching a token.
        net::CloudSettings away = settings;
        away.firestoreHost = host;
        net::AuthClient* auth = first->auth.get();
        first->documents = std::make_unique<net::FirestoreClient>(
            away, queue, [auth](std::function<void(const std::string&)> next) { auth->GetIdToken(std::move(next)); });
        const store::DownloadOutcome download = Download(*first);
        EXPECT_EQ(download.failure, store::Failure::Unreachable) << download.detail;
        const store::Outcome upload = Upload(*first, ManySaves(1, 1));
        EXPECT_EQ(upload.failure, store::Failure::Unreachable) << upload.detail;
    }
    ::close(silent);
}

}  // namespace
