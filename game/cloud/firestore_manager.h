#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "net/cloud/firestore_client.h"

class CloudServices;

// The signed-in player's cloud documents: the device record "LoginInfo" and its watch (one
// account in use on one device at a time), the minimum app version, the played-match counter
// and small text documents per player and per game. Connected after every sign-in; from then
// on it survives scene loads until a newer manager replaces it.
class FirestoreManager : public engine::Component {
public:
    // The manager created last.
    static inline engine::Ref<FirestoreManager> instance;
    // The wall clock for the UTC day of the match counter; tests move it.
    static inline std::function<std::chrono::system_clock::time_point()> clock;

    // The document database; set by ConnectCloudStore.
    net::FirestoreClient* firestore = nullptr;
    // "users/{user id}" of the signed-in account; empty until connected.
    std::string userRef;
    // The collection "public".
    std::string publicRef;
    // This app's version text, compared with the published minimum; the device's by default.
    std::string appVersion;

    void Awake() override;
    void OnDestroy() override;

    // True once ConnectCloudStore has opened the player's documents.
    bool Connected() const { return firestore != nullptr && !userRef.empty(); }

    // Opens the signed-in player's documents: the device record, the version check; the
    // manager then survives scene loads.
    void ConnectCloudStore();
    // The same for the account userId, without the sign-in manager (the command line).
    // written(true) once "LoginInfo" holds this device.
    void Connect(const std::string& userId, std::function<void(bool)> written = {});
    // Writes this device into "LoginInfo" and watches it for another device.
    void SetDataLogin(std::function<void(bool)> written = {});
    // Shows "Please update to newer version!" when this app is older than "public/Game".
    // checked(shown) runs when the check is over, with or without the popup.
    void ReadVersion(std::function<void(bool shown)> checked = {});
    // Stops the device watch.
    void StopWatch();
    // Forgets the player's documents and stops the watch (at log-out).
    void Disconnect();
    // Today's UTC date, "yyyy-MM-dd".
    static std::string GetDayNowString();

    // Counts one played match; callback(true) once written, callback(false) on any failure.
    void PushMatchPlayed(std::function<void(bool)> callback);
    // Replaces "users/{id}/Documents/{key}" with the single field "text"; callback(true) once written.
    void SetUserString(const std::string& key, const std::string& content, std::function<void(bool)> callback);
    // The "text" of "users/{id}/Documents/{key}"; the empty text when missing or on any failure.
    void GetUserString(const std::string& key, std::function<void(const std::string&)> callback);
    // The "text" of "public/{key}"; the empty text when missing or on any failure.
    void GetPublicString(const std::string& key, std::function<void(const std::string&)> callback);

private:
    void ReadText(const std::string& path, std::function<void(const std::string&)> callback);
    void OnLoginSnapshot(const net::DocumentSnapshot& snapshot);

    // The device watch now running; 0 when none.
    net::FirestoreClient::WatchId watch_ = 0;
    // This device's identifier, as written into "LoginInfo".
    std::string deviceId_;
};
