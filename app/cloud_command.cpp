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
#include "game/cloud/cloud_save_layout.h"
#include "game/cloud/cloud_save_store.h"
#include "game/cloud/cloud_save_text.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/firestore_manager.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

namespace cloud_command {

const char* const kErrorCodes =
    "  not-configured      this build and cloud_settings.json name no cloud project\n"
    "  not-signed-in       upload and download need a sign-in (sign-in-guest)\n"
    "  already-signed-in   sign-in-guest while signed in (sign-out first)\n"
    "  network             the sign-in or cloud service could not be reached\n"
    "  sign-in-failed      the sign-in service refused the sign-in\n"
    "  session-expired     the sign-in was revoked or has ended; sign in again\n"
    "  login-record-not-written  signed in, but this device could not be recorded\n"
    "  no-saves            upload: this device has no tracks\n"
    "  unreadable-saves    upload: the stored tracks are not a collection of saves\n"
    "  would-replace N     upload: the cloud copy holds N tracks this device lacks; download:\n"
    "                      this device holds N tracks; --force replaces them\n"
    "  save-empty          download: there is no cloud copy, or it is not a collection of saves\n"
    "  cloud-empty         download: the cloud copy holds no tracks\n"
    "  too-large           an answer of the cloud service was over the size limit\n"
    "  upload-failed       the cloud service refused the upload\n"
    "  download-failed     the cloud service refused the download\n"
    "  not-stored          download: the tracks could not be written to this device\n"
    "  timeout             no answer in time\n";

namespace {

using cloud_save_store::Failure;
using engine::SettingsStore;

// Longer than the clients' own retries, so their answer always comes first.
constexpr std::chrono::seconds kLongestWait{90};

int Ok(const std::string& what) {
    std::cout << "ok " << what << "\n";
    return 0;
}

// The code line, and the detail on a second line when there is one.
int Error(const std::string& code, std::string detail = {}) {
    std::cout << "error " << code << "\n";
    for (char& c : detail) c = c == '\n' || c == '\r' ? ' ' : c;
    if (!detail.empty()) std::cout << "  " << detail << "\n";
    return 1;
}

// Steps the engine (which drains the cloud answers) until done holds or the wait is over.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.Step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string KindName(const net::AuthUser& user) {
    if (user.IsAnonymous()) return "guest";
    if (user.providerId == "google.com") return "google";
    if (user.providerId == "apple.com") return "apple";
    return user.providerId;
}

// A session the service refused leaves nothing behind that says the player is signed in.
void ForgetSignIn() {
    SettingsStore::Default().SetInt(AuthUtils::kLoggedType, AuthUtils::NONE);
    SettingsStore::Default().Save();
}

int Failed(const cloud_save_store::Outcome& outcome, const char* refusedCode) {
    switch (outcome.failure) {
        case Failure::Unreachable: return Error("network", outcome.detail);
        case Failure::SessionEnded:
            ForgetSignIn();
            return Error("session-expired", "sign in again");
        case Failure::TooLarge: return Error("too-large", outcome.detail);
        case Failure::NoCopy: return Error("save-empty", "there is no cloud copy");
        default: return Error(refusedCode, outcome.detail);
    }
}

// Opens the signed-in player's documents as the menu does after a sign-in; false when the
// device record could not be written.
bool ConnectManager(engine::Engine& engine, FirestoreManager& manager, const std::string& userId) {
    std::optional<bool> written;
    manager.Connect(userId, [&written](bool ok) { written = ok; });
    return StepUntil(engine, [&] { return written.has_value(); }) && *written;
}

int SignInGuest(engine::Engine& engine, CloudServices& services, FirestoreManager& manager) {
    if (const auto& user = services.auth().CurrentUser()) {
        return Error("already-signed-in", "signed in as " + KindName(*user) + " " + user->userId + "; sign-out first");
    }
    std::optional<net::AuthResult> result;
    services.auth().SignInAnonymously([&result](const net::AuthResult& r) { result = r; });
    if (!StepUntil(engine, [&] { return result.has_value(); })) return Error("timeout");
    if (!result->ok) return Error(result->unreachable ? "network" : "sign-in-failed", result->error);
    SettingsStore::Default().SetInt(AuthUtils::kLoggedType, AuthUtils::GUEST);
    SettingsStore::Default().Save();
    if (!ConnectManager(engine, manager, result->user.userId)) return Error("login-record-not-written");
    return Ok("signed-in guest " + result->user.userId);
}

std::optional<cloud_save_store::DownloadOutcome> ReadCloudCopy(engine::Engine& engine, const cloud_save_store::Place& place) {
    std::optional<cloud_save_store::DownloadOutcome> read;
    cloud_save_store::Download(place, {}, [&read](const cloud_save_store::DownloadOutcome& r) { read = r; });
    if (!StepUntil(engine, [&] { return read.has_value(); })) return std::nullopt;
    return read;
}

int Upload(engine::Engine& engine, const cloud_save_store::Place& place, bool force) {
    SettingsStore& settings = SettingsStore::Default();
    if (!settings.HasKey(GameUtils::SaveTrack)) return Error("no-saves");
    const auto copy = cloud_save_text::CloudCopy(settings.GetString(GameUtils::SaveTrack));
    if (!copy) return Error("unreadable-saves");
    const int saves = cloud_save_text::CountSaves(*copy);
    // An empty upload would wipe the cloud copy for every other device.
    if (saves == 0) return Error("no-saves");

    const auto cloud = ReadCloudCopy(engine, place);
    if (!cloud) return Error("timeout");
    if (!cloud->Ok() && cloud->failure != Failure::NoCopy) return Failed(*cloud, "upload-failed");
    const int lost = cloud_save_text::CountMissingFrom(cloud->text, *copy);
    if (lost > 0 && !force) {
        return Error("would-replace " + std::to_string(lost),
                     "the cloud copy holds " + std::to_string(lost) + " tracks that are not on this device; --force replaces them");
    }

    std::optional<cloud_save_store::Outcome> written;
    cloud_save_store::Upload(place, *copy, saves, {}, [&written](const cloud_save_store::Outcome& r) { written = r; });
    if (!StepUntil(engine, [&] { return written.has_value(); })) return Error("timeout");
    if (!written->Ok()) return Failed(*written, "upload-failed");
    return Ok("uploaded " + std::to_string(saves) + " saves");
}

int Download(engine::Engine& engine, const cloud_save_store::Place& place, bool force) {
    const auto cloud = ReadCloudCopy(engine, place);
    if (!cloud) return Error("timeout");
    if (!cloud->Ok()) return Failed(*cloud, "download-failed");
    if (cloud->text.empty() || !cloud_save_text::IsSaveCollection(cloud->text)) {
        return Error("save-empty", "the cloud copy is not a collection of saves");
    }
    const int saves = cloud_save_text::CountSaves(cloud->text);
    if (saves == 0) return Error("cloud-empty", "the cloud copy is empty");
    SettingsStore& settings = SettingsStore::Default();
    const int here = cloud_save_text::CountSaves(settings.GetString(GameUtils::SaveTrack, ""));
    if (here > 0 && !force) {
        return Error("would-replace " + std::to_string(here),
                     "the cloud copy holds " + std::to_string(saves) + " tracks from " +
                         cloud_save_layout::LocalTimeText(cloud->updateTime) + "; --force replaces the " + std::to_string(here) +
                         " tracks on this device");
    }
    settings.SetString(GameUtils::SaveTrack, cloud->text);
    if (!settings.Save()) return Error("not-stored");
    return Ok("downloaded " + std::to_string(saves) + " saves");
}

}  // namespace

int Run(const std::string& action, bool force) {
    if (action != "sign-in-guest" && action != "upload" && action != "download" && action != "status" && action != "sign-out") {
        return 2;
    }
    // The lines are the output; the developer log stays out of it.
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
    const cloud_save_store::Place place{&services->store(), &auth, "users/" + auth.CurrentUser()->userId};
    return action == "upload" ? Upload(engine, place, force) : Download(engine, place, force);
}

}  // namespace cloud_command
