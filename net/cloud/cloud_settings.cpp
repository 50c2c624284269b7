#include "net/cloud/cloud_settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/services/log.h"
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

CloudSettings LoadCloudSettings(const std::filesystem::path& folder) {
    CloudSettings settings;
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
            read("authHost", settings.authHost);
            read("firestoreHost", settings.firestoreHost);
        } else {
            const std::string problem =
                parsed.ok() ? "is not a JSON object" : codec::json::Describe(parsed.error, kMaxDocumentDepth);
            engine::Log::Line("Cloud settings file ", file.string(), " ", problem, "; ignored");
        }
    }
    Override(settings.projectId, "GRIDRACER_FIREBASE_PROJECT");
    Override(settings.apiKey, "GRIDRACER_FIREBASE_API_KEY");
    Override(settings.googleWebClientId, "GRIDRACER_GOOGLE_WEB_CLIENT_ID");
    Override(settings.authHost, "GRIDRACER_AUTH_EMULATOR_HOST");
    Override(settings.firestoreHost, "GRIDRACER_FIRESTORE_EMULATOR_HOST");
    return settings;
}

}  // namespace net
