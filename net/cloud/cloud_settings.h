#pragma once

#include <filesystem>
#include <string>

namespace net {

// Where and as whom the cloud clients talk to Firebase and Google. A shipped build carries its
// values compiled in (CMake cache values, see net/cloud/CMakeLists.txt); the player's
// cloud_settings.json overrides them, and the emulator hosts come from the environment.
struct CloudSettings {
    // Firebase project id; names the Firestore database and the emulators' project. Empty: the
    // build has no cloud features.
    std::string projectId;
    // Web API key of the Firebase project, sent with every authentication call.
    std::string apiKey;
    // OAuth web client id of the Google project (the audience Firebase accepts ID tokens for).
    std::string googleWebClientId;
    // OAuth client of the "desktop app" kind for the installed-app sign-in; its secret is not
    // confidential for installed apps but is still kept out of the code.
    std::string googleDesktopClientId;
    std::string googleDesktopClientSecret;
    // Google's OAuth 2.0 consent page and token endpoint.
    std::string googleAuthEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
    std::string googleTokenEndpoint = "https://oauth2.googleapis.com/token";
    // Authentication emulator as "host:port" (or a full http:// address); empty = production
    // https://identitytoolkit.googleapis.com and https://securetoken.googleapis.com.
    std::string authHost;
    // Firestore emulator as "host:port" (or a full address); empty = https://firestore.googleapis.com.
    std::string firestoreHost;

    // True when the build or the settings file names a project: the cloud features can run.
    bool Configured() const { return !projectId.empty(); }

    // Base address of the Identity Toolkit v1 API, without a trailing slash.
    std::string IdentityToolkitBase() const;
    // Base address of the Secure Token v1 API, without a trailing slash.
    std::string SecureTokenBase() const;
    // Base address of the Firestore service, without a trailing slash.
    std::string FirestoreBase() const;
    // "projects/{projectId}/databases/(default)".
    std::string DatabaseName() const;
};

// The settings file's name inside the user data folder.
inline constexpr const char* kCloudSettingsFile = "cloud_settings.json";

// The values compiled into this build.
CloudSettings BuiltInCloudSettings();

// The built-in values, then `folder`/cloud_settings.json over them (members projectId, apiKey,
// googleWebClientId, googleDesktopClientId, googleDesktopClientSecret, googleAuthEndpoint,
// googleTokenEndpoint, authHost, firestoreHost; all optional), then the emulator hosts from
// FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST. A missing file is no error; a file
// that does not parse is logged and ignored.
CloudSettings LoadCloudSettings(const std::filesystem::path& folder);

}  // namespace net
