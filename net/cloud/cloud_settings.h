#pragma once

#include <filesystem>
#include <string>

namespace net {

// Where and as whom the cloud clients talk to Firebase. Nothing here is built into the game:
// the values come from the player's settings file or the environment (see LoadCloudSettings).
struct CloudSettings {
    // Firebase project id; names the Firestore database and the emulators' project.
    std::string projectId;
    // Web API key of the Firebase project, sent with every authentication call.
    std::string apiKey;
    // OAuth web client id of the Google project, for the Google account picker.
    std::string googleWebClientId;
    // Authentication emulator as "host:port" (or a full http:// address); empty = production
    // https://identitytoolkit.googleapis.com and https://securetoken.googleapis.com.
    std::string authHost;
    // Firestore emulator as "host:port" (or a full address); empty = https://firestore.googleapis.com.
    std::string firestoreHost;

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

// Reads `folder`/cloud_settings.json (members projectId, apiKey, googleWebClientId, authHost,
// firestoreHost; all optional), then lets these environment variables override it:
// GRIDRACER_FIREBASE_PROJECT, GRIDRACER_FIREBASE_API_KEY, GRIDRACER_GOOGLE_WEB_CLIENT_ID,
// GRIDRACER_AUTH_EMULATOR_HOST, GRIDRACER_FIRESTORE_EMULATOR_HOST. A missing file is no error;
// a file that does not parse is logged and ignored.
CloudSettings LoadCloudSettings(const std::filesystem::path& folder);

}  // namespace net
