#pragma once

#include <memory>
#include <string>

#include "net/cloud/auth_client.h"
#include "net/cloud/cloud_settings.h"
#include "net/cloud/firestore_client.h"

// The cloud clients for the whole run of the app: the account (Firebase Authentication) and
// the document database (Cloud Firestore), made from the cloud settings of the user data
// folder on first use. They answer on the engine's main-thread queue. Scenes come and go;
// these stay, so a sign-in survives scene loads.
class CloudServices {
public:
    // Outcome of the start-up check: whether the services can be used in this build.
    enum class Status { Available, UnavailableMissing };

    // The services, made on first use; null when this build and the settings file name no
    // Firebase project (the cloud features are not set up).
    static CloudServices* Get();
    // Available when Get() has services to give.
    static Status Check();
    // The status as logged: "Available", "UnavailableMissing".
    static std::string StatusName(Status status);
    // Drops the clients (a new user data folder in tests); the next Get() reads the settings again.
    static void Reset();

    const net::CloudSettings& settings() const { return settings_; }
    net::AuthClient& auth() { return *auth_; }
    net::FirestoreClient& store() { return *store_; }

private:
    explicit CloudServices(net::CloudSettings settings);

    net::CloudSettings settings_;
    std::unique_ptr<net::AuthClient> auth_;
    std::unique_ptr<net::FirestoreClient> store_;
};
