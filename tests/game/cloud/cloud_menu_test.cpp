#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "codec/image/base64.h"
#include "engine/services/device.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/cloud/auth_utils.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/firestore_manager.h"
#include "game/race/control_game_ui.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"
#include "tests/game/scenes/app_scenes_fixture.h"
#include "tests/net/cloud/emulator_process.h"
#include "tests/net/cloud/stand_in_server.h"

namespace {

using cloudtest::EmulatorEnvironment;
using cloudtest::StandInRequest;
using cloudtest::StandInResponse;
using engine::SettingsStore;
using nlohmann::json;

[[maybe_unused]] testing::Environment* const kEmulators =
    testing::AddGlobalTestEnvironment(new EmulatorEnvironment(/*auth=*/true, /*firestore=*/true));

constexpr const char* kClientId = "desktop-client.apps";
constexpr const char* kClientSecret = "desktop-secret";
// A 2 x 2 PNG account picture.
const std::string kPicture = [] {
    const auto bytes = base64::Decode("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFElEQVR4nGP4z8Dwn6Hh/38GGAMAS04I+WodWOUAAAAASUVORK5CYII=");
    return std::string(bytes->begin(), bytes->end());
}();

std::string Sha256Base64Url(const std::string& text) {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    std::string out = base64::Encode(std::span<const std::uint8_t>(digest.data(), size));
    for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

// Google's consent page and token endpoint as they answer an installed app: the consent page
// sends the browser back to the loopback address with a code; the token endpoint gives the ID
// token only for that code, the desktop client's secret and the PKCE verifier of the challenge.
class GoogleStandIn {
public:
    std::string googleSub = "google-sub-1";
    std::string googleEmail = "racer@example.com";
    bool deny = false;
    // Hands out an ID token that is no token, which the sign-in service refuses.
    bool brokenToken = false;

    GoogleStandIn()
        : server_([this](const StandInRequest& request) { return Answer(request); }) {}

    std::string Base() const { return server_.Base(); }
    int TokenRequests() const {
        int count = 0;
        for (const auto& request : server_.Requests()) count += request.Path() == "/token";
        return count;
    }

private:
    StandInResponse Answer(const StandInRequest& request) {
        using Q = StandInRequest;
        if (request.Path() == "/auth") {
            if (Q::Value(request.target, "client_id") != kClientId || Q::Value(request.target, "response_type") != "code" ||
                Q::Value(request.target, "code_challenge_method") != "S256") {
                return {400, {}, "bad request"};
            }
            challenge_ = Q::Value(request.target, "code_challenge");
            redirect_ = Q::Value(request.target, "redirect_uri");
            const std::string state = Q::Value(request.target, "state");
            const std::string answer = deny ? "?error=access_denied&state=" + state : "?code=code-42&state=" + state;
            return {302, {{"Location", redirect_ + answer}}, ""};
        }
        if (request.Path() == "/token") {
            const std::string& form = request.body;
            const bool good = Q::Value(form, "grant_type") == "authorization_code" && Q::Value(form, "code") == "code-42" &&
                              Q::Value(form, "client_id") == kClientId && Q::Value(form, "client_secret") == kClientSecret &&
                              Q::Value(form, "redirect_uri") == redirect_ && Sha256Base64Url(Q::Value(form, "code_verifier")) == challenge_;
            if (!good) return {400, {{"Content-Type", "application/json"}}, R"({"error":"invalid_grant"})"};
            if (brokenToken) return {200, {{"Content-Type", "application/json"}}, json{{"id_token", "not-a-token"}}.dump()};
            const std::string token = cloudtest::FakeIdToken(
                json{{"sub", googleSub}, {"name", "Racer"}, {"email", googleEmail}, {"picture", Base() + "/picture.png"}}.dump());
            return {200, {{"Content-Type", "application/json"}}, json{{"id_token", token}, {"token_type", "Bearer"}}.dump()};
        }
        if (request.Path() == "/picture.png") return {200, {{"Content-Type", "image/png"}}, kPicture};
        return {404, {}, ""};
    }

    std::string challenge_;
    std::string redirect_;
    cloudtest::StandInServer server_;
};

class CloudMenuTest : public AppScenesTest {
protected:
    CloudMenuTest() : AppScenesTest("cloud-menu") {}

    void SetUp() override {
        ASSERT_TRUE(EmulatorEnvironment::Ready()) << EmulatorEnvironment::Error();
        AppScenesTest::SetUp();
        PrepareFolder(folder_->path());
        CloudServices::Reset();
        FirebaseAuth::openBrowser = [this](const std::string& url) {
            browsers_.emplace_back([url] { cloudtest::BrowserGet(url); });
            return true;
        };
    }
    void TearDown() override {
        engine_.reset();
        for (std::thread& browser : browsers_) browser.join();
        CloudServices::Reset();
        FirebaseAuth::openBrowser = {};
        FirebaseAuth::pendingMessage.clear();
        FirestoreManager::clock = {};
        engine::Device::ResetQuitForTests();
        AppScenesTest::TearDown();
    }

    // The settings file a cloud build would carry, pointed at the emulators and the Google stand-in.
    void PrepareFolder(const std::filesystem::path& folder, const std::string& authHost = EmulatorEnvironment::AuthHost(),
                       const std::string& firestoreHost = EmulatorEnvironment::FirestoreHost()) {
        std::ofstream(folder / net::kCloudSettingsFile) << json{{"projectId", cloudtest::kProject},
                                                                {"apiKey", "test-api-key"},
                                                                {"googleDesktopClientId", kClientId},
                                                                {"googleDesktopClientSecret", kClientSecret},
                                                                {"googleAuthEndpoint", google.Base() + "/auth"},
                                                                {"googleTokenEndpoint", google.Base() + "/token"},
                                                                {"authHost", authHost},
                                                                {"firestoreHost", firestoreHost}}
                                                                   .dump();
    }

    // Quits the app and starts it again on the data folder now in use (GRIDRACER_DATA_DIR).
    void Restart() {
        engine_.reset();
        CloudServices::Reset();
        SettingsStore::ResetDefaultForTests();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true, .screenWidth = 1080, .screenHeight = 1920});
        scene_list::RegisterAll();
    }

    // Steps frames, with the cloud answers they drain, until done holds.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(40)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The menu, once its sign-in manager has finished starting.
    void OpenMenu() {
        Open(GameUtils::MenuIndex);
        ASSERT_TRUE(FramesUntil([] { return FirebaseAuth::instance && FirebaseAuth::instance->dependencyStatus.has_value(); }));
    }

    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    static FirebaseAuth& Auth() { return *FirebaseAuth::instance.Get(); }
    static std::string ShownName() {
        const engine::ui::Text* label = FirebaseAuth::instance ? FirebaseAuth::instance->textUserName.Get() : nullptr;
        return label && label->gameObject().activeInHierarchy() ? label->text : std::string();
    }
    static bool SignedInAs(const std::string& name) {
        const FirestoreManager* manager = FirestoreManager::instance.Get();
        return ShownName() == name && manager && manager->Connected();
    }

    // The texts of the message popups now open, oldest first.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        GameMessage* messages = GameMessage::instance.Get();
        if (!messages) return texts;
        for (std::size_t i = 0; i < messages->transform().childCount(); ++i) {
            const MessagePanel* panel = messages->transform().GetChild(i)->gameObject().GetComponent<MessagePanel>();
            if (panel && panel->messageText) texts.push_back(panel->messageText->text);
        }
        return texts;
    }
    bool MessageShows(const std::string& text) {
        return FramesUntil([&] {
            const auto texts = Messages();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        });
    }

    void SignInAsGuest() {
        OpenMenu();
        Tap("BtnGuest");
        ASSERT_TRUE(FramesUntil([] { return SignedInAs("Guest"); }));
    }

    // A client that passes the security rules, to set up and check documents.
    std::unique_ptr<net::FirestoreClient> Administrator() {
        return std::make_unique<net::FirestoreClient>(CloudServices::Get()->settings(), engine::MainThreadQueue::Main(),
                                                      [](std::function<void(const std::string&)> next) { next("owner"); });
    }
    net::ReadResult Read(net::FirestoreClient& store, const std::string& path) {
        std::optional<net::ReadResult> result;
        store.Get(path, [&](const net::ReadResult& r) { result = r; });
        EXPECT_TRUE(FramesUntil([&] { return result.has_value(); })) << path;
        return result.value_or(net::ReadResult{});
    }
    bool Write(net::FirestoreClient& store, const std::string& path, const net::FieldMap& fields) {
        std::optional<net::WriteResult> result;
        store.Set(path, fields, [&](const net::WriteResult& r) { result = r; });
        return FramesUntil([&] { return result.has_value(); }) && result->ok;
    }
    std::string UserId() const { return CloudServices::Get()->auth().CurrentUser()->userId; }
    static const engine::GameObject* GameObject(const std::string& name) { return engine::GameObject::Find(name); }
    static std::string LabelOf(const std::string& object) {
        const engine::GameObject* found = engine::GameObject::Find(object);
        const engine::ui::Text* text = found && found->activeInHierarchy() && found->transform().childCount()
                                           ? found->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()
                                           : nullptr;
        return text && text->gameObject().activeInHierarchy() ? text->text : std::string();
    }
    // The cloud panel's progress line and the question's text.
    static std::string CloudStatus() { return LabelOf("Status"); }
    static std::string Question() { return LabelOf("Question"); }
    void TakeOverFromAnotherDevice();

    GoogleStandIn google;
    std::vector<std::thread> browsers_;
};

TEST_F(CloudMenuTest, FirstStartShowsTheLoginPanelAndAGuestSignInSurvivesARestart) {
    OpenMenu();
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(Shown(&Auth().btnApple->gameObject()));
    EXPECT_EQ(ShownName(), "");
    EXPECT_FALSE(Shown(Auth().textNotSetUp.Get()));

    Tap("BtnGuest");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Guest"); }));
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::GUEST);
    EXPECT_FALSE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(Shown(Auth().panelBlock.Get()));
    const std::string userId = UserId();

    // The device record names this device.
    const std::string deviceId = engine::Device::deviceUniqueIdentifier();
    auto admin = Administrator();
    ASSERT_TRUE(FramesUntil([&] {
        const net::ReadResult login = Read(*admin, "users/" + userId + "/Documents/LoginInfo");
        return login.status == net::ReadResult::Status::Found && login.document.fields.count("DeviceID") &&
               *login.document.fields.at("DeviceID").AsString() == deviceId && login.document.fields.count("DeviceLogin") &&
               login.document.fields.count("DateLogin");
    }));
    admin.reset();

    Restart();
    OpenMenu();
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Guest"); }));
    EXPECT_EQ(UserId(), userId);
    EXPECT_FALSE(Shown(Auth().panelLogin.Get()));
}

TEST_F(CloudMenuTest, AStoredSignInWithoutItsAccountSignsOutAndShowsTheLoginPanel) {
    SettingsStore::Default().SetInt(AuthUtils::kLoggedType, AuthUtils::GG);
    SettingsStore::Default().SetInt("current_xz", 10);
    engine::LogCapture log;
    OpenMenu();
    EXPECT_TRUE(log.Contains("start user null"));
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::NONE);
    EXPECT_FALSE(SettingsStore::Default().HasKey("current_xz"));
    // The menu comes again, signed out.
    ASSERT_TRUE(FramesUntil([] {
        return FirebaseAuth::instance && FirebaseAuth::instance->dependencyStatus.has_value() &&
               Shown(FirebaseAuth::instance->panelLogin.Get());
    }));
    EXPECT_EQ(ShownName(), "");
}

TEST_F(CloudMenuTest, GoogleSignInThroughTheBrowserShowsTheNameAndPicture) {
    OpenMenu();
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Racer"); }));
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::GG);
    EXPECT_EQ(google.TokenRequests(), 1);
    ASSERT_TRUE(FramesUntil([] { return Auth().UserSprite() && Auth().imageUser->sprite == Auth().UserSprite(); }));
    EXPECT_TRUE(Shown(&Auth().imageUser->gameObject()));
    EXPECT_EQ(Auth().UserSprite()->width(), 2);
    EXPECT_EQ(Auth().UserSprite()->height(), 2);

    // Log-out signs out of both and clears the player's own settings.
    SettingsStore::Default().SetInt("current_xz", 12);
    Tap("BtnLogOut");
    Frames(3);
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::NONE);
    EXPECT_FALSE(SettingsStore::Default().HasKey("current_xz"));
    EXPECT_FALSE(CloudServices::Get()->auth().CurrentUser());
    ASSERT_TRUE(FramesUntil([] { return FirebaseAuth::instance && FirebaseAuth::instance->dependencyStatus.has_value(); }));
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
}

TEST_F(CloudMenuTest, CancellingTheGoogleConsentLeavesTheLoginPanelUsable) {
    google.deny = true;
    OpenMenu();
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([this] { return !browsers_.empty(); }));
    browsers_.back().join();
    browsers_.pop_back();
    Frames(10);
    EXPECT_EQ(google.TokenRequests(), 0);
    EXPECT_FALSE(Shown(Auth().panelBlock.Get()));
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(SettingsStore::Default().HasKey(AuthUtils::kLoggedType));
    Tap("BtnGuest");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Guest"); }));
}

// Two saves with pictures on the device that uploads; three others on the one that downloads.
const char* const kTwoSaves =
    R"({"s1":{"id":"s1","time":"01/02/2026 10:00:00","img":"AAAA","xz":4},"s2":{"id":"s2","time":"01/03/2026 10:00:00","img":"BBBB","xz":6}})";
const char* const kThreeOthers =
    R"({"o1":{"id":"o1","time":"01/01/2026 10:00:00"},"o2":{"id":"o2","time":"01/01/2026 11:00:00"},"o3":{"id":"o3","time":"01/01/2026 12:00:00"}})";

TEST_F(CloudMenuTest, UploadThenDownloadOnASecondDeviceRestoresEverySaveWithoutPictures) {
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kTwoSaves);
    OpenMenu();
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Racer"); }));
    Tap("BtnCloud");
    Tap("BtnUpload");
    EXPECT_EQ(CloudStatus(), "Uploading...") << "progress shows from the press on";
    ASSERT_TRUE(MessageShows("Upload complete!"));
    EXPECT_EQ(CloudStatus(), "");
    // The device keeps its pictures.
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kTwoSaves);

    // A second device with saves of its own, signed into the same Google account.
    TempDataFolder second("cloud-menu-b");
    PrepareFolder(second.path());
    Restart();
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kThreeOthers);
    OpenMenu();
    ASSERT_EQ(Named("SaveCards").transform().childCount(), 3u);
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Racer"); }));
    Tap("BtnCloud");
    Tap("BtnDownload");
    EXPECT_EQ(CloudStatus(), "Downloading...");
    // Nothing is replaced before the player has seen both counts and agreed.
    ASSERT_TRUE(FramesUntil([] { return Shown(GameObject("PanelConfirmDownload")); }));
    EXPECT_TRUE(std::regex_match(Question(), std::regex(R"(The cloud copy holds 2 tracks from \d\d/\d\d/20\d\d \d\d:\d\d:\d\d; )"
                                                        R"(replace the 3 tracks on this device\?)")))
        << Question();
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kThreeOthers);
    Tap("BtnConfirmDownload");
    ASSERT_TRUE(MessageShows("Download save complete!"));
    const json stored = json::parse(SettingsStore::Default().GetString(GameUtils::SaveTrack));
    EXPECT_EQ(stored, json::parse(R"({"s1":{"id":"s1","time":"01/02/2026 10:00:00","xz":4},"s2":{"id":"s2","time":"01/03/2026 10:00:00","xz":6}})"));
    EXPECT_EQ(Named("SaveCards").transform().childCount(), 2u);
    // The app ends before its data folder goes.
    engine_.reset();
    CloudServices::Reset();
}

TEST_F(CloudMenuTest, DownloadWithoutACloudCopySaysSaveIsEmptyAndKeepsTheSaves) {
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kThreeOthers);
    SignInAsGuest();
    Tap("BtnCloud");
    Tap("BtnDownload");
    ASSERT_TRUE(MessageShows("Save is empty!"));
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kThreeOthers);
    // A cloud copy that is not a collection of saves is refused the same way.
    auto admin = Administrator();
    ASSERT_TRUE(Write(*admin, "users/" + UserId() + "/Documents/saveTrack", {{"text", "[1,2]"}}));
    Tap("BtnClose");
    Tap("BtnDownload");
    ASSERT_TRUE(FramesUntil([] { return Messages().size() == 1; }));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Save is empty!"});
    EXPECT_FALSE(Shown(GameObject("PanelConfirmDownload")));
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kThreeOthers);

    // A copy with no tracks says so and replaces nothing.
    ASSERT_TRUE(Write(*admin, "users/" + UserId() + "/Documents/saveTrack", {{"text", "{}"}}));
    Tap("BtnClose");
    Tap("BtnDownload");
    ASSERT_TRUE(MessageShows("The cloud copy is empty"));
    EXPECT_FALSE(Shown(GameObject("PanelConfirmDownload")));
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kThreeOthers);
}

TEST_F(CloudMenuTest, UploadWithNoTracksSaysSoAndUploadOverTracksThisDeviceLacksAsks) {
    SettingsStore::Default().SetString(GameUtils::SaveTrack, "{}");
    SignInAsGuest();
    Tap("BtnCloud");
    Tap("BtnUpload");
    ASSERT_TRUE(MessageShows("There are no tracks to upload"));
    auto admin = Administrator();
    const std::string path = "users/" + UserId() + "/Documents/saveTrack";
    EXPECT_EQ(Read(*admin, path).status, net::ReadResult::Status::Missing);

    // The cloud holds two tracks this device does not have.
    ASSERT_TRUE(Write(*admin, path, {{"text", std::string(kTwoSaves)}}));
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kThreeOthers);
    Tap("BtnClose");
    Tap("BtnUpload");
    ASSERT_TRUE(FramesUntil([] { return Shown(GameObject("PanelConfirmDownload")); }));
    EXPECT_EQ(Question(), "The cloud copy holds 2 tracks that this device does not have; replace the cloud copy with the 3 tracks on "
                          "this device?");
    Tap("BtnCancelDownload");
    Frames(20);
    EXPECT_EQ(*Read(*admin, path).document.fields.at("text").AsString(), kTwoSaves);
    Tap("BtnUpload");
    ASSERT_TRUE(FramesUntil([] { return Shown(GameObject("PanelConfirmDownload")); }));
    Tap("BtnConfirmDownload");
    ASSERT_TRUE(MessageShows("Upload complete!"));
    EXPECT_EQ(json::parse(*Read(*admin, path).document.fields.at("text").AsString()).size(), 3u);
}

TEST_F(CloudMenuTest, AStoppedCloudServiceIsToldInWordsAndNotAsAnEmptySave) {
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kThreeOthers);
    PrepareFolder(folder_->path(), EmulatorEnvironment::AuthHost(), "127.0.0.1:" + std::to_string(cloudtest::FreePort()));
    CloudServices::Reset();
    SignInAsGuest();
    Tap("BtnCloud");
    const auto pressed = std::chrono::steady_clock::now();
    Tap("BtnDownload");
    ASSERT_TRUE(MessageShows("Cannot reach the cloud service"));
    const auto took = std::chrono::steady_clock::now() - pressed;
    RecordProperty("download_failure_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot reach the cloud service"});
    Tap("BtnClose");
    Tap("BtnUpload");
    ASSERT_TRUE(MessageShows("Cannot reach the cloud service"));
    EXPECT_EQ(SettingsStore::Default().GetString(GameUtils::SaveTrack), kThreeOthers);
}

TEST_F(CloudMenuTest, SignInFailuresShowAMessage) {
    PrepareFolder(folder_->path(), "127.0.0.1:" + std::to_string(cloudtest::FreePort()));
    CloudServices::Reset();
    OpenMenu();
    Tap("BtnGuest");
    ASSERT_TRUE(MessageShows("Cannot reach the sign-in service"));
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(Shown(Auth().panelBlock.Get()));

    PrepareFolder(folder_->path());
    Restart();
    google.brokenToken = true;
    OpenMenu();
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([] {
        const auto texts = Messages();
        return texts.size() == 1 && texts[0].rfind("Sign-in failed: ", 0) == 0 && texts[0].size() > 16;
    })) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
}

TEST_F(CloudMenuTest, ASessionTheServiceRefusesSaysPleaseSignInAgainAndSignsOut) {
    SignInAsGuest();
    const std::string userId = UserId();
    ASSERT_EQ(cloudtest::HttpCall("POST",
                                  "http://" + EmulatorEnvironment::AuthHost() + "/identitytoolkit.googleapis.com/v1/projects/" +
                                      cloudtest::kProject + "/accounts:update",
                                  json{{"localId", userId}, {"disableUser", true}}.dump(),
                                  {"Content-Type: application/json", "Authorization: Bearer owner"}),
              200);
    // The next start needs a new ID token, and the service refuses the session.
    Restart();
    OpenMenu();
    ASSERT_TRUE(MessageShows("Please sign in again"));
    ASSERT_TRUE(FramesUntil([] { return FirebaseAuth::instance && Shown(FirebaseAuth::instance->panelLogin.Get()); }));
    EXPECT_FALSE(CloudServices::Get()->auth().CurrentUser());
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::NONE);
    EXPECT_FALSE(std::filesystem::exists(folder_->path() / net::AuthClient::kSessionFile));
}

TEST_F(CloudMenuTest, AGuestIsWarnedBeforeSigningOut) {
    SignInAsGuest();
    const std::string userId = UserId();
    Tap("BtnLogOut");
    EXPECT_TRUE(Shown(GameObject("PanelLogOutGuest")));
    EXPECT_TRUE(SignedInAs("Guest"));
    Tap("BtnCancelLogOut");
    EXPECT_FALSE(Shown(GameObject("PanelLogOutGuest")));
    EXPECT_EQ(UserId(), userId);
    Tap("BtnLogOut");
    Tap("BtnConfirmLogOut");
    ASSERT_TRUE(FramesUntil([] { return FirebaseAuth::instance && Shown(FirebaseAuth::instance->panelLogin.Get()); }));
    EXPECT_FALSE(CloudServices::Get()->auth().CurrentUser());
}

TEST_F(CloudMenuTest, AGuestKeptWithGoogleKeepsItsIdAndItsCloudCopy) {
    // A Google account that is nobody's yet (other tests sign in with the default one).
    google.googleSub = "google-kept-" + cloudtest::RandomName();
    google.googleEmail = google.googleSub + "@example.com";
    SettingsStore::Default().SetString(GameUtils::SaveTrack, kTwoSaves);
    SignInAsGuest();
    const std::string guestId = UserId();
    Tap("BtnCloud");
    Tap("BtnUpload");
    ASSERT_TRUE(MessageShows("Upload complete!"));
    Tap("BtnClose");
    Tap("BtnCloseCloud");
    Tap("BtnLogOut");
    Tap("BtnKeepWithGoogle");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Racer"); }));
    EXPECT_EQ(UserId(), guestId);
    EXPECT_EQ(CloudServices::Get()->auth().CurrentUser()->providerId, "google.com");
    EXPECT_EQ(SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1), AuthUtils::GG);

    // Another guest cannot take that Google account: the sign-in says why.
    TempDataFolder other("cloud-menu-other-guest");
    PrepareFolder(other.path());
    Restart();
    SignInAsGuest();
    Tap("BtnLogOut");
    Tap("BtnKeepWithGoogle");
    ASSERT_TRUE(MessageShows("Sign-in failed: FEDERATED_USER_ID_ALREADY_LINKED"));
    EXPECT_TRUE(SignedInAs("Guest"));

    // Another device signing in with that Google account finds the guest's copy.
    TempDataFolder second("cloud-menu-kept");
    PrepareFolder(second.path());
    Restart();
    OpenMenu();
    Tap("BtnGoogle");
    ASSERT_TRUE(FramesUntil([] { return SignedInAs("Racer"); }));
    EXPECT_EQ(UserId(), guestId);
    Tap("BtnCloud");
    Tap("BtnDownload");
    ASSERT_TRUE(FramesUntil([] { return Shown(GameObject("PanelConfirmDownload")); }));
    Tap("BtnConfirmDownload");
    ASSERT_TRUE(MessageShows("Download save complete!"));
    EXPECT_EQ(json::parse(SettingsStore::Default().GetString(GameUtils::SaveTrack)).size(), 2u);
    engine_.reset();
    CloudServices::Reset();
}

// The other device: the same account (its sign-in copied over) writing its own record once
// this device's record is in place.
void CloudMenuTest::TakeOverFromAnotherDevice() {
    const std::string userId = UserId();
    const std::string deviceId = engine::Device::deviceUniqueIdentifier();
    {
        auto admin = Administrator();
        ASSERT_TRUE(FramesUntil([&] {
            const net::ReadResult login = Read(*admin, "users/" + userId + "/Documents/LoginInfo");
            return login.status == net::ReadResult::Status::Found && login.document.fields.count("DeviceID") &&
                   *login.document.fields.at("DeviceID").AsString() == deviceId;
        }));
    }
    TempDataFolder other("cloud-menu-other");
    std::filesystem::copy_file(folder_->path() / net::AuthClient::kSessionFile, other.path() / net::AuthClient::kSessionFile);
    setenv("GRIDRACER_DATA_DIR", folder_->path().c_str(), 1);
    const net::CloudSettings settings = CloudServices::Get()->settings();
    net::AuthClient otherAuth(settings, engine::MainThreadQueue::Main(), other.path());
    ASSERT_TRUE(otherAuth.CurrentUser());
    ASSERT_EQ(otherAuth.CurrentUser()->userId, userId);
    net::FirestoreClient otherStore(settings, engine::MainThreadQueue::Main(),
                                    [&otherAuth](std::function<void(const std::string&)> next) { otherAuth.GetIdToken(std::move(next)); });
    ASSERT_TRUE(Write(otherStore, "users/" + userId + "/Documents/LoginInfo",
                      {{"DateLogin", "now"}, {"DeviceLogin", "tablet"}, {"DeviceID", "another-device"}}));
    ASSERT_TRUE(FramesUntil([] { return SettingsStore::Default().GetInt(AuthUtils::kLoggedType, -1) == AuthUtils::NONE; }));
}

TEST_F(CloudMenuTest, AnotherDeviceTakingTheAccountSignsThisOneOutWithAMessage) {
    SignInAsGuest();
    TakeOverFromAnotherDevice();
    ASSERT_TRUE(MessageShows(FirebaseAuth::kTakenOverMessage));
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(CloudServices::Get()->auth().CurrentUser());
    EXPECT_FALSE(FirestoreManager::instance && FirestoreManager::instance->Connected());
}

TEST_F(CloudMenuTest, TakenOverDuringARaceTheDeviceLetsGoAndItsNextMenuIsSignedOut) {
    SignInAsGuest();
    Open(GameUtils::GameIndex);
    TakeOverFromAnotherDevice();
    EXPECT_EQ(ActiveScene(), GameUtils::GameIndex);
    EXPECT_FALSE(CloudServices::Get()->auth().CurrentUser());
    EXPECT_FALSE(FirestoreManager::instance && FirestoreManager::instance->Connected());
    OpenMenu();
    EXPECT_TRUE(Shown(Auth().panelLogin.Get()));
    EXPECT_TRUE(MessageShows(FirebaseAuth::kTakenOverMessage));
}

TEST_F(CloudMenuTest, AnOlderAppIsAskedToUpdateAndClosingThePopupQuits) {
    // The version document outlives the test in the emulator, and the sign-in reads it too: set
    // it first to a version newer than any app, and let the sign-in's own check end with its
    // popup, so that its answer cannot come in between the cases below.
    auto admin = Administrator();
    ASSERT_TRUE(Write(*admin, "public/Game", {{"minversion", "999"}}));
    SignInAsGuest();
    ASSERT_TRUE(MessageShows("Please update to newer version!"));
    Tap("BtnClose");
    EXPECT_TRUE(engine::Device::quitRequested());
    engine::Device::ResetQuitForTests();
    ASSERT_TRUE(Messages().empty());
    struct Case {
        net::FieldValue minimum;
        const char* app;
        bool popup;
    };
    const Case cases[] = {{"1.5", "1.4", true},  {"1.5", "1.5", false}, {"1.9", "1.10", false}, {"1.10", "1.9", true},
                          {1.5, "1.4", true},    {"1.5", "1.2.3", true}, {"1.5", "beta", false}, {"x.y", "1.0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        ASSERT_TRUE(Write(*admin, "public/Game", {{"minversion", c.minimum}}));
        FirestoreManager& manager = *FirestoreManager::instance.Get();
        manager.appVersion = c.app;
        std::optional<bool> shown;
        manager.ReadVersion([&](bool s) { shown = s; });
        ASSERT_TRUE(FramesUntil([&] { return shown.has_value(); }));
        EXPECT_EQ(*shown, c.popup);
        EXPECT_EQ(Messages().size(), c.popup ? 1u : 0u);
        if (c.popup) {
            EXPECT_EQ(Messages()[0], "Please update to newer version!");
            Tap("BtnClose");
            EXPECT_TRUE(engine::Device::quitRequested());
            engine::Device::ResetQuitForTests();
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(CloudMenuTest, FinishedRacesCountPerUtcDayAndInTotal) {
    SignInAsGuest();
    const std::string path = "users/" + UserId() + "/Documents/User";
    // Two races late on one UTC day, the third just after midnight.
    FirestoreManager::clock = [] { return std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(23); };
    Open(GameUtils::GameIndex);
    ControlGameUI::Instance->OpenCompletePanel();
    auto admin = Administrator();
    auto counts = [&](const char* day, std::int64_t dayCount, std::int64_t all) {
        return FramesUntil([&] {
            const net::ReadResult read = Read(*admin, path);
            if (read.status != net::ReadResult::Status::Found) return false;
            const net::FieldMap& match = *read.document.fields.at("Match").AsMap();
            const net::FieldMap& today = *match.at("Day").AsMap();
            return *today.at("day").AsString() == day && *today.at("count").AsInteger() == dayCount &&
                   *match.at("All").AsMap()->at("count").AsInteger() == all;
        });
    };
    ASSERT_TRUE(counts("2026-12-24", 1, 1));
    std::optional<bool> second;
    FirestoreManager::instance->PushMatchPlayed([&](bool ok) { second = ok; });
    ASSERT_TRUE(FramesUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(*second);
    EXPECT_TRUE(counts("2026-12-24", 2, 2));
    FirestoreManager::clock = [] { return std::chrono::sys_days{std::chrono::year{2026} / 12 / 25} + std::chrono::minutes(1); };
    std::optional<bool> third;
    FirestoreManager::instance->PushMatchPlayed([&](bool ok) { third = ok; });
    ASSERT_TRUE(FramesUntil([&] { return third.has_value(); }));
    EXPECT_TRUE(*third);
    EXPECT_TRUE(counts("2026-12-25", 1, 3));
}

TEST_F(CloudMenuTest, RulesRefuseAnotherPlayersDocuments) {
    SignInAsGuest();
    FirestoreManager& manager = *FirestoreManager::instance.Get();
    manager.userRef = "users/someone-else";
    std::optional<bool> written;
    std::optional<std::string> read;
    std::optional<bool> counted;
    manager.SetUserString("saveTrack", "{}", [&](bool ok) { written = ok; });
    manager.GetUserString("saveTrack", [&](const std::string& text) { read = text; });
    manager.PushMatchPlayed([&](bool ok) { counted = ok; });
    ASSERT_TRUE(FramesUntil([&] { return written && read && counted; }));
    EXPECT_FALSE(*written);
    EXPECT_EQ(*read, "");
    EXPECT_FALSE(*counted);
}

TEST_F(CloudMenuTest, ABuildWithoutAProjectSaysTheCloudIsNotSetUp) {
    if (net::BuiltInCloudSettings().Configured()) GTEST_SKIP() << "this build carries a cloud project";
    std::filesystem::remove(folder_->path() / net::kCloudSettingsFile);
    CloudServices::Reset();
    engine::LogCapture log;
    OpenMenu();
    EXPECT_TRUE(Shown(Auth().textNotSetUp.Get()));
    EXPECT_FALSE(Shown(Auth().panelLogin.Get()));
    EXPECT_FALSE(Shown(Auth().panelBlock.Get()));
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependenciesUnavailableMissing"));
    // The offline game is untouched.
    Tap("StartButton");
    ASSERT_TRUE(FramesUntil([this] { return ActiveScene() == GameUtils::GameIndex; }));
}

}  // namespace
