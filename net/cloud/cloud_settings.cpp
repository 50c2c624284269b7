#include "net/cloud/cloud_settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/log.h"
#include "net/cloud/built_in_settings.h"
#include "net/cloud/cloud_json.h"

namespace net {

namespace {

// "127.0.0.1:9099" becomes "http://127.0.0.1:9099"; a full address keeps its scheme. A
// trailing slash is dropped so that paths can be appended.
std::string HostAddress(std::string host) {
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (host.rfind("http://", 0) != 0 && host.rfind("https://", 0) != 0) host = "http://" + host;
    return host;
}

void Override(std::string& value, const char* variable) {
    if (const char* text = std::getenv(variable); text && *text) value = text;
}

}  // namespace

std::string CloudSettings::IdentityToolkitBase() const {
    if (authHost.empty()) return "https://identitytoolkit.googleapis.com/v1";
    return HostAddress(authHost) + "/identitytoolkit.googleapis.com/v1";
}

std::string CloudSettings::SecureTokenBase() const {
    if (authHost.empty()) return "https://securetoken.googleapis.com/v1";
    return HostAddress(authHost) + "/securetoken.googleapis.com/v1";
}

std::string CloudSettings::FirestoreBase() const {
    if (firestoreHost.empty()) return "https://firestore.googleapis.com";
    return HostAddress(firestoreHost);
}

std::string CloudSettings::DatabaseName() const {
    return "projects/" + projectId + "/databases/(default)";
}

CloudSettings BuiltInCloudSettings() {
    CloudSettings settings;
    settings.projectId = built_in::kProjectId;
    settings.apiKey = built_in::kApiKey;
    settings.googleWebClientId = built_in::kGoogleWebClientId;
    settings.googleDesktopClientId = built_in::kGoogleDesktopClientId;
    settings.googleDesktopClientSecret = built_in::kGoogleDesktopClientSecret;
    return settings;
}

CloudSettings LoadCloudSettings(const std::filesystem::path& folder) {
    CloudSettings settings = BuiltInCloudSettings();
    const std::filesystem::path file = folder / kCloudSettingsFile;
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        codec::json::ReadResult<nlohmann::json> parsed = codec::json::Read(text.str(), kMaxDocumentDepth);
        const nlohmann::json& json = parsed.value;
        if (json.is_object()) {
            auto read = [&json](const char* key, std::string& value) {
                if (auto it = json.find(key); it != json.end() && it->is_string()) value = it->get<std::string>();
            };
            read("projectId", settings.projectId);
            read("apiKey", settings.apiKey);
            read("googleWebClientId", settings.googleWebClientId);
            read("googleDesktopClientId", settings.googleDesktopClientId);
            read("googleDesktopClientSecret", settings.googleDesktopClientSecret);
            read("googleAuthEndpoint", settings.googleAuthEndpoint);
            read("googleTokenEndpoint", settings.googleTokenEndpoint);
            read("authHost", settings.authHost);
            read("firestoreHost", settings.firestoreHost);
        } else {
            const std::string problem =
                parsed.ok() ? "is not a JSON object" : codec::json::Describe(parsed.error, kMaxDocumentDepth);
            engine::Log::Line("Cloud settings file ", file.string(), " ", problem, "; ignored");
        }
    }
    // The names the Firebase tools use, so an emulator session set up for them reaches us too.
    Override(settings.authHost, "FIREBASE_AUTH_EMULATOR_HOST");
    Override(settings.firestoreHost, "FIRESTORE_EMULATOR_HOST");
    return settings;
}

}  // namespace net
