#include "game/cloud/firebase_auth.h"

#include <stdexcept>

#include "codec/image/picture_decode.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/cloud/auth_utils.h"
#include "game/cloud/raw_nonce.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"
#include "net/http/http_client.h"

using engine::Ref;
using engine::SettingsStore;

namespace {

void Show(const Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* live = object.Get()) live->SetActive(shown);
}

template <typename T>
void ShowPart(const Ref<T>& part, bool shown) {
    if (T* live = part.Get()) live->gameObject().SetActive(shown);
}

constexpr std::size_t kLargestPicture = 8u << 20;

int StoredKind() { return SettingsStore::Default().GetInt(AuthUtils::kLoggedType, AuthUtils::NONE); }

void StoreKind(int kind) {
    SettingsStore& settings = SettingsStore::Default();
    settings.SetInt(AuthUtils::kLoggedType, kind);
    settings.Save();
}

}  // namespace

void FirebaseAuth::Awake() {
    instance = this;
    if (webClientId.empty()) {
        if (CloudServices* services = CloudServices::Get()) webClientId = services->settings().googleWebClientId;
    }
    configuration.requestIdToken = true;
    configuration.webClientId = webClientId;
}

void FirebaseAuth::Start() {
    SetupSignIn();
    StartCoroutine(CheckFirebase());
    // Told once, in the menu that follows the sign-out.
    if (!pendingMessage.empty()) {
        if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(pendingMessage);
        pendingMessage.clear();
    }
}

void FirebaseAuth::OnDestroy() {
    if (auth && stateListener_) auth->RemoveStateListener(stateListener_);
    stateListener_ = 0;
    if (instance.Get() == this) instance = nullptr;
}

void FirebaseAuth::Log(const std::string& something) { engine::Log::Info(something); }

void FirebaseAuth::PanelLoading(bool active) { Show(panelBlock, active); }

void FirebaseAuth::SetupSignIn() {
    auto wire = [](const Ref<engine::ui::Button>& button, std::function<void()> action) {
        if (engine::ui::Button* live = button.Get()) live->onClick.AddListener(std::move(action));
    };
    Ref<FirebaseAuth> self(this);
    wire(btnGuest, [self] { if (FirebaseAuth* live = self.Get()) live->SignInAnonymous(); });
    wire(btnGG, [self] { if (FirebaseAuth* live = self.Get()) live->GoogleSignTask(); });
    wire(btnLogOut, [self] { if (FirebaseAuth* live = self.Get()) live->OnButtonLogOut(); });
    wire(btnLogOutConfirm, [self] { if (FirebaseAuth* live = self.Get()) live->LogOut(); });
    wire(btnLogOutCancel, [self] { if (FirebaseAuth* live = self.Get()) Show(live->panelLogOutGuest, false); });
    wire(btnKeepWithGoogle, [self] { if (FirebaseAuth* live = self.Get()) live->KeepWithGoogle(); });
    Show(panelLogOutGuest, false);
    ShowPart(btnApple, false);
    ShowPart(textUserName, false);
    Show(panelAccount, false);
    const int kind = StoredKind();
    Show(panelLogin, !SettingsStore::Default().HasKey(AuthUtils::kLoggedType) || kind == AuthUtils::NONE);
}

engine::Coroutine FirebaseAuth::CheckFirebase() {
    PanelLoading(true);
    co_await engine::NextFrame{};
    dependencyStatus = CloudServices::Check();
    PanelLoading(false);
    if (*dependencyStatus == CloudServices::Status::Available) {
        Log("Firebase initializing...");
        InitializeFirebase();
    } else {
        Log("Could not resolve all Firebase dependencies" + CloudServices::StatusName(*dependencyStatus));
        // The offline game goes on; the sign-in area says why there is nothing to sign in to.
        Show(panelLogin, false);
        Show(textNotSetUp, true);
    }
}

void FirebaseAuth::InitializeFirebase() {
    CloudServices* services = CloudServices::Get();
    if (!services) return;
    auth = &services->auth();
    Ref<FirebaseAuth> self(this);
    stateListener_ = auth->AddStateListener([self] {
        if (FirebaseAuth* live = self.Get()) live->AuthStateChanged();
    });
    AuthStateChanged();
    const int kind = StoredKind();
    if (kind == AuthUtils::NONE) {
        Show(panelLogin, true);
        return;
    }
    if (auth->CurrentUser()) {
        user = auth->CurrentUser();
        IsSignIn();
        return;
    }
    Log("start user null");
    LogOut();
}

void FirebaseAuth::AuthStateChanged() {
    Log("Auth State Changed");
    if (!auth) return;
    const auto& current = auth->CurrentUser();
    const bool same = current.has_value() == user.has_value() && (!current || current->userId == user->userId);
    if (same) return;
    // The service ended the session (a revoked or disabled account): nothing of it stays, and
    // the next menu says so.
    const bool ended = user && !current && !loggingOut_ && StoredKind() != AuthUtils::NONE;
    user = current;
    if (!ended) return;
    Log("The sign-in was refused by the service; signing out");
    pendingMessage = kSignInAgain;
    LogOut();
}

void FirebaseAuth::TellSignInFailure(const net::AuthResult& result) {
    Log("Sign-in failed: " + result.error);
    GameMessage* messages = GameMessage::instance.Get();
    if (!messages) return;
    messages->ShowMessage(result.unreachable ? std::string(kSignInUnreachable) : "Sign-in failed: " + result.error);
}

void FirebaseAuth::IsSignIn() {
    Show(panelAccount, true);
    ShowPart(btnLogOut, true);
    Show(panelLogin, false);
    std::string name;
    if (StoredKind() == AuthUtils::APPLE) {
        name = SettingsStore::Default().GetString(AuthUtils::kAppleName, "");
    } else {
        name = user && !user->displayName.empty() ? user->displayName : "Guest";
    }
    userName_ = name;
    if (engine::ui::Text* label = textUserName.Get()) {
        label->text = name;
        label->gameObject().SetActive(true);
    }
    if (user && !user->photoUrl.empty()) {
        LoadAvatar(user->photoUrl, [self = Ref<FirebaseAuth>(this)](bool) {
            FirebaseAuth* live = self.Get();
            if (!live) return;
            if (engine::ui::Image* picture = live->imageUser.Get()) {
                picture->sprite = live->userSprite;
                picture->color = engine::Color::white();
                picture->gameObject().SetActive(true);
            }
        });
    }
    if (cloudStore.connect) cloudStore.connect();
}

void FirebaseAuth::CompleteSignIn(const net::AuthResult& result, int kind) {
    user = result.user;
    StoreKind(kind);
    if (user) IsSignIn();
}

void FirebaseAuth::SignInAnonymous() {
    PanelLoading(true);
    if (!auth) {
        PanelLoading(false);
        Log("Sign-in failed: the authentication service is not ready");
        return;
    }
    auth->SignInAnonymously([self = Ref<FirebaseAuth>(this)](const net::AuthResult& result) {
        FirebaseAuth* live = self.Get();
        if (!live) return;
        live->PanelLoading(false);
        if (!result.ok) return TellSignInFailure(result);
        live->CompleteSignIn(result, AuthUtils::GUEST);
    });
}

GoogleSignIn& FirebaseAuth::Google() {
    if (!google_) {
        CloudServices* services = CloudServices::Get();
        google_ = std::make_unique<GoogleSignIn>(services ? services->settings() : net::CloudSettings{}, engine::MainThreadQueue::Main(),
                                                 openBrowser);
    }
    return *google_;
}

void FirebaseAuth::SignInGoogle() { GoogleSignTask(); }

void FirebaseAuth::GoogleSignTask() {
    GoogleSignIn& google = Google();
    google.configuration = configuration;
    google.configuration.useGameSignIn = false;
    google.configuration.requestEmail = true;
    google.configuration.requestIdToken = true;
    google.SignIn([self = Ref<FirebaseAuth>(this)](const GoogleSignIn::Result& picked) {
        FirebaseAuth* live = self.Get();
        // A cancelled account choice ends here, quietly; a failed one says why.
        if (!live || picked.status == GoogleSignIn::Status::Canceled) return;
        if (picked.status != GoogleSignIn::Status::Success) return TellSignInFailure(net::AuthResult{false, {}, picked.error, false});
        live->PanelLoading(true);
        if (!live->auth) return live->PanelLoading(false);
        live->auth->SignInWithGoogle(picked.idToken, [self](const net::AuthResult& result) {
            FirebaseAuth* again = self.Get();
            if (!again) return;
            again->PanelLoading(false);
            if (result.ok) again->CompleteSignIn(result, AuthUtils::GG);
            else TellSignInFailure(result);
        });
    });
}

void FirebaseAuth::SetupSignInApple() {
    // Only Apple's platforms make a manager; the desktop leaves it absent.
    if (!AppleAuthManager::IsCurrentPlatformSupported()) appleAuthManager.reset();
}

void FirebaseAuth::SignInApple() { LoginAppleID(); }

void FirebaseAuth::LoginAppleID() {
    if (!appleAuthManager) return;
    const std::string rawNonce = RawNonce::GenerateRandomString(32);
    const std::string hashed = RawNonce::GenerateSHA256NonceFromRawNonce(rawNonce);
    appleAuthManager->LoginWithAppleId(
        hashed,
        [self = Ref<FirebaseAuth>(this), rawNonce](const std::optional<AppleIdCredential>& credential) {
            FirebaseAuth* live = self.Get();
            if (!live || !credential) return;
            const std::string identity(credential->identityToken.begin(), credential->identityToken.end());
            const std::string code(credential->authorizationCode.begin(), credential->authorizationCode.end());
            live->AppleAuthAsync(identity, rawNonce, code);
            if (credential->fullNameNickname) {
                SettingsStore::Default().SetString(AuthUtils::kAppleName, *credential->fullNameNickname);
            }
        },
        [](const std::string&) {});
}

void FirebaseAuth::QuickLoginApple() {
    if (!appleAuthManager) return;
    const std::string rawNonce = RawNonce::GenerateRandomString(32);
    appleAuthManager->QuickLogin(
        RawNonce::GenerateSHA256NonceFromRawNonce(rawNonce),
        [self = Ref<FirebaseAuth>(this), rawNonce](const std::optional<AppleIdCredential>& credential) {
            FirebaseAuth* live = self.Get();
            if (!live || !credential) return;
            live->AppleAuthAsync(std::string(credential->identityToken.begin(), credential->identityToken.end()), rawNonce,
                                 std::string(credential->authorizationCode.begin(), credential->authorizationCode.end()));
        },
        [](const std::string&) {});
}

void FirebaseAuth::AppleAuthAsync(const std::string& identityToken, const std::string& rawNonce, const std::string& authorizationCode) {
    PanelLoading(true);
    if (!auth) {
        PanelLoading(false);
        Log("Sign-in failed: the authentication service is not ready");
        return;
    }
    auth->SignInWithApple(identityToken, rawNonce, authorizationCode, [self = Ref<FirebaseAuth>(this)](const net::AuthResult& result) {
        FirebaseAuth* live = self.Get();
        if (!live) return;
        live->PanelLoading(false);
        if (!result.ok) return TellSignInFailure(result);
        live->CompleteSignIn(result, AuthUtils::APPLE);
    });
}

void FirebaseAuth::OnButtonLogOut() {
    const bool guest = user && user->IsAnonymous();
    if (!guest || !panelLogOutGuest.Get()) return LogOut();
    Show(panelLogOutGuest, true);
}

void FirebaseAuth::KeepWithGoogle() {
    Show(panelLogOutGuest, false);
    GoogleSignIn& google = Google();
    google.configuration = configuration;
    google.configuration.requestIdToken = true;
    google.SignIn([self = Ref<FirebaseAuth>(this)](const GoogleSignIn::Result& picked) {
        FirebaseAuth* live = self.Get();
        if (!live || picked.status == GoogleSignIn::Status::Canceled) return;
        if (picked.status != GoogleSignIn::Status::Success) return TellSignInFailure(net::AuthResult{false, {}, picked.error, false});
        if (!live->auth) return;
        live->PanelLoading(true);
        live->auth->LinkWithGoogle(picked.idToken, [self](const net::AuthResult& result) {
            FirebaseAuth* again = self.Get();
            if (!again) return;
            again->PanelLoading(false);
            if (!result.ok) return TellSignInFailure(result);
            again->CompleteSignIn(result, AuthUtils::GG);
        });
    });
}

void FirebaseAuth::LogOut() {
    loggingOut_ = true;
    Show(panelLogOutGuest, false);
    if (auth) auth->SignOut();
    if (StoredKind() == AuthUtils::GG) Google().SignOut();
    StoreKind(AuthUtils::NONE);
    if (GameManager* app = GameManager::Instance.Get()) app->ClearUser();
    // A signed-out device must not act on another device's login.
    if (cloudStore.disconnect) cloudStore.disconnect();
    user.reset();
    ReloadGame();
}

void FirebaseAuth::SignOutOutsideMenu() {
    if (CloudServices* services = CloudServices::Get()) services->auth().SignOut();
    StoreKind(AuthUtils::NONE);
    if (GameManager* app = GameManager::Instance.Get()) app->ClearUser();
    if (cloudStore.disconnect) cloudStore.disconnect();
}

void FirebaseAuth::ReloadGame() {
    engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    engine::Destroy(&gameObject());
}

void FirebaseAuth::LoadAvatar(const std::string& imageUri, std::function<void(bool)> callback) {
    if (imageUri.empty()) return;
    Log("Loading Image");
    if (!http_) http_ = std::make_unique<net::HttpClient>(engine::MainThreadQueue::Main());
    net::HttpRequest request;
    request.url = imageUri;
    // An account picture is small; a larger answer is refused rather than held in memory.
    request.maxResponseBytes = kLargestPicture;
    http_->Send(std::move(request), [self = Ref<FirebaseAuth>(this), callback](net::HttpResponse response) {
        FirebaseAuth* live = self.Get();
        if (!live) return;
        if (!response.Ok()) return Log(response.error.empty() ? "HTTP/1.1 " + std::to_string(response.status) : response.error);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(response.body.data());
        auto picture = picture_decode::Decode(std::span<const std::uint8_t>(bytes, response.body.size()));
        if (!picture) return Log("Account picture is neither a JPEG nor a PNG picture that can be read");
        Log("Get Image success, width = " + std::to_string(picture->width) + ", height = " + std::to_string(picture->height));
        auto texture = std::make_shared<engine::Texture2D>(picture->width, picture->height, engine::TextureFormat::RGBA32);
        texture->name = "UserPicture";
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        // Decoded rows come top row first; the texture keeps the bottom row first.
        std::vector<engine::Color> colors;
        colors.reserve(static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height));
        for (int y = picture->height - 1; y >= 0; --y) {
            for (int x = 0; x < picture->width; ++x) {
                const std::uint8_t* p = &picture->pixels[(static_cast<std::size_t>(y) * picture->width + x) * 4];
                colors.emplace_back(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
            }
        }
        texture->SetPixels(colors);
        live->userSprite = texture;
        if (callback) callback(true);
    });
}
