#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cloud/apple_sign_in.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/google_sign_in.h"
#include "net/cloud/auth_client.h"

namespace net {
class HttpClient;
}

// The sign-in manager of the menu: guest or Google account, the kind remembered under
// "LOGGED_TYPE", the signed-in name and picture, log-out. Every sign-in hands over to the
// cloud data manager (through cloudStore), and the last sign-in comes back quietly at the next
// start of the menu.
class FirebaseAuth : public engine::Component {
public:
    // The manager created last.
    static inline engine::Ref<FirebaseAuth> instance;
    // A message for the next menu to show (this device was signed out by another one).
    static inline std::string pendingMessage;
    static constexpr const char* kTakenOverMessage = "Your account was signed in on another device.";
    static constexpr const char* kSignInUnreachable = "Cannot reach the sign-in service";
    static constexpr const char* kSignInAgain = "Please sign in again";
    // Opens the Google consent page; the system browser when empty (tests drive a stand-in).
    static inline GoogleSignIn::Opener openBrowser;
    // What the cloud data manager does on this manager's sign-in and sign-out; installed by
    // that manager when it wakes, so sign-in need not know it. Empty while there is none.
    struct CloudStoreHooks {
        std::function<void()> connect;
        std::function<void()> disconnect;
    };
    static inline CloudStoreHooks cloudStore;

    // The Google project's OAuth web client id; from the cloud settings when left empty.
    std::string webClientId;
    // The Google sign-in configuration, built when the object is created.
    GoogleSignIn::Configuration configuration;
    // The start-up check's outcome; unavailable until it has reported.
    std::optional<CloudServices::Status> dependencyStatus;
    // The authentication service, once the check found it usable.
    net::AuthClient* auth = nullptr;
    // The account the game is signed in with.
    std::optional<net::AuthUser> user;
    // The account picture made by LoadAvatar; none until loaded.
    std::shared_ptr<engine::Texture2D> userSprite;
    // Made only by SetupSignInApple, where the platform has Sign in with Apple.
    std::unique_ptr<AppleAuthManager> appleAuthManager;
    // The loading panel; covers the screen while a remote step runs.
    engine::Ref<engine::GameObject> panelBlock;
    // The login panel with the sign-in buttons.
    engine::Ref<engine::GameObject> panelLogin;
    engine::Ref<engine::ui::Button> btnGuest;
    engine::Ref<engine::ui::Button> btnGG;
    engine::Ref<engine::ui::Button> btnApple;
    // Shows the signed-in name.
    engine::Ref<engine::ui::Text> textUserName;
    engine::Ref<engine::ui::Button> btnLogOut;
    // The signed-in strip holding the name, the picture and the log-out button.
    engine::Ref<engine::GameObject> panelAccount;
    // Shows the account picture once loaded (the scene's placeholder until then).
    engine::Ref<engine::ui::Image> imageUser;
    // The question before a guest signs out, with its answers and the way to keep the account.
    engine::Ref<engine::GameObject> panelLogOutGuest;
    engine::Ref<engine::ui::Button> btnLogOutConfirm;
    engine::Ref<engine::ui::Button> btnLogOutCancel;
    engine::Ref<engine::ui::Button> btnKeepWithGoogle;
    // Says that this build has no cloud project; shown instead of the login panel.
    engine::Ref<engine::GameObject> textNotSetUp;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    const std::optional<net::AuthUser>& USER() const { return user; }
    const std::string& userName() const { return userName_; }
    void SetUserName(std::string name) { userName_ = std::move(name); }
    const std::shared_ptr<engine::Texture2D>& UserSprite() const { return userSprite; }

    // Guest sign-in (an anonymous account).
    void SignInAnonymous();
    // Google sign-in through the browser.
    void SignInGoogle();
    void SignInApple();
    // Signs out, forgets the player's settings and reloads the menu.
    void LogOut();
    // The log-out button: a guest is warned first that the guest's cloud copy goes with it.
    void OnButtonLogOut();
    // Links a Google account to the signed-in guest, so the user id and the cloud copy stay.
    void KeepWithGoogle();
    // The sign-out without the menu (another device took the account while this one was in a
    // race): the account, the stored kind, the player's settings and the cloud documents go;
    // the next menu starts signed out.
    static void SignOutOutsideMenu();
    void ReloadGame();
    void PanelLoading(bool active);

    void SetupSignIn();
    engine::Coroutine CheckFirebase();
    void InitializeFirebase();
    void AuthStateChanged();
    void IsSignIn();
    void GoogleSignTask();
    void LoginAppleID();
    void QuickLoginApple();
    void AppleAuthAsync(const std::string& identityToken, const std::string& rawNonce, const std::string& authorizationCode);
    void SetupSignInApple();
    // Fetches a picture (JPEG or PNG) into userSprite; callback(true) once it is there.
    void LoadAvatar(const std::string& imageUri, std::function<void(bool)> callback);
    static void Log(const std::string& something);

private:
    // Stores the kind after a sign-in and enters the signed-in state.
    void CompleteSignIn(const net::AuthResult& result, int kind);
    // Tells why a sign-in failed.
    static void TellSignInFailure(const net::AuthResult& result);
    GoogleSignIn& Google();

    std::string userName_;
    // Set while LogOut runs, so its own sign-out is not taken for a session the service ended.
    bool loggingOut_ = false;
    int stateListener_ = 0;
    std::unique_ptr<GoogleSignIn> google_;
    std::unique_ptr<net::HttpClient> http_;
};
