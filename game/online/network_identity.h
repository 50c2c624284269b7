#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Project::Networking {

class NetworkClient;

// Tags an object placed on the game server's order with the server's object id.
class NetworkIdentity : public engine::Component {
public:
    // The object id from the server.
    std::string id;
    // The id equals this client's ClientID.
    bool isControlling = false;
    // The room client that placed it.
    engine::Ref<NetworkClient> socket;

    void SetControllerID(const std::string& value);
    void SetSocketReference(NetworkClient* client) { socket = client; }
    const std::string& GetID() const { return id; }
    bool IsControlling() const { return isControlling; }
    NetworkClient* GetSocketID() const { return socket.Get(); }
};

}  // namespace Project::Networking
