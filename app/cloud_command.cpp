#include "app/cloud_command.h"

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/cloud/auth_utils.h"
#include "game/cloud/cloud_save_text.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/firestore_manager.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

namespace cloud_command {

namespace {

using engine::SettingsStore;

// Longer than the clients' own retries, so their answer always comes first.
constexpr std::chrono::seconds kLongestWait{90};

int Ok(const std::string& what) {
    std::cout << "ok " << what << "\n";
    return 0;
}

int Error(const std::string& code) {
    std::cout << "error " << code << "\n";
    return 1;
}

// Steps the engine (which drains the cloud answers) until done holds or the wait is over.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.Step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string KindName(const net::AuthUser& user) {
    if (user.IsAnonymous()) return "guest";
    if (user.providerId == "google.com") return "google";
    if (user.providerId == "apple.com") return "apple";
    return user.providerId;
}

// Opens the signed-in player's documents as the menu does after a sign-in; false when the
// device record could not be written.
bool ConnectManager(engine::Engine& engine, FirestoreManager& manager, const std::string& userId) {
    std::optional<bool> written;
    manager.Connect(userId, [&written](bool ok) { written = ok; });
    return StepUntil(engine, [&] { return written.has_value(); }) && *written;
}

int SignInGuest(engine::Engine& engine, CloudServices& services, FirestoreManager& manager) {
    std::optional<net::AuthResult> result;
    services.auth().SignInAnonymously([&result](const net::AuthResult& r) { result = r; });
    if (!StepUntil(engine, [&] { return result.has_value(); })) return Error("timeout");
    if (!result->ok) return Error(result->error);
    SettingsStore::Default().SetInt(AuthUtils::kLoggedType, AuthUtils::GUEST);
    SettingsStore::Default().Save();
    if (!ConnectManager(engine, manager, result->user.userId)) return Error("login-record-not-written");
    return Ok("signed-in guest " + result->user.userId);
}

int Upload(engine::Engine& engine, FirestoreManager& manager) {
    SettingsStore& settings = SettingsStore::Default();
    if (!settings.HasKey(GameUtils::SaveTrack)) return Error("no-saves");
    const std::string stored = settings.GetString(GameUtils::SaveTrack);
    const auto copy = cloud_save_text::CloudCopy(stored);
    if (!copy) return Error("unreadable-saves");
    std::optional<bool> written;
    manager.SetUserString(GameUtils::SaveTrack, *copy, [&written](bool ok) { written = ok; });
    if (!StepUntil(engine, [&] { return written.has_value(); })) return Error("timeout");
    if (!*written) return Error("upload-failed");
    return Ok("uploaded " + std::to_string(cloud_save_text::CountSaves(*copy)) + " saves");
}

int Download(engine::Engine& engine, FirestoreManager& manager) {
    std::optional<std::string> text;
    manager.GetUserString(GameUtils::SaveTrack, [&text](const std::string& t) { text = t; });
    if (!StepUntil(engine, [&] { return text.has_value(); })) return Error("timeout");
    if (text->empty() || !cloud_save_text::IsSaveCollection(*text)) return Error("save-empty");
    SettingsStore& settings = SettingsStore::Default();
    settings.SetString(GameUtils::SaveTrack, *text);
    if (!settings.Save()) return Error("not-stored");
    return Ok("downloaded " + std::to_string(cloud_save_text::CountSaves(*text)) + " saves");
}

}  // namespace

int Run(const std::string& action) {
    if (action != "sign-in-guest" && action != "upload" && action != "download" && action != "status" && action != "sign-out") {
        return 2;
    }
    // The one line is the output; the developer log stays out of it.
    engine::Log::SetQuiet(true);
    CloudServices* services = CloudServices::Get();
    if (!services) return Error("not-configured");
    engine::Engine engine({.headless = true});
    net::AuthClient& auth = services->auth();

    if (action == "status") {
        if (!auth.CurrentUser()) return Ok("signed-out");
        return Ok("signed-in " + KindName(*auth.CurrentUser()) + " " + auth.CurrentUser()->userId);
    }
    if (action == "sign-out") {
        auth.SignOut();
        SettingsStore::Default().SetInt(AuthUtils::kLoggedType, AuthUtils::NONE);
        SettingsStore::Default().Save();
        engine::GameObject::Create("GameManager").AddComponent<GameManager>().ClearUser();
        return Ok("signed-out");
    }

    auto& manager = engine::GameObject::Create("FirestoreManager").AddComponent<FirestoreManager>();
    if (action == "sign-in-guest") return SignInGuest(engine, *services, manager);

    if (!auth.CurrentUser()) return Error("not-signed-in");
    manager.firestore = &services->store();
    manager.userRef = "users/" + auth.CurrentUser()->userId;
    manager.publicRef = "public";
    return action == "upload" ? Upload(engine, manager) : Download(engine, manager);
}

}  // namespace cloud_command
