#pragma once

#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Project::Networking {

class NetworkClient;

// Tags an object placed on the game server's order with the server's object id.
class NetworkIdentity : public engine::Component {
public:
    // The object id from the server.
    std::string id;
    // The id equals this client's id (the room client's ClientID).
    bool isControlling = false;
    // The room client that placed it.
    engine::Ref<NetworkClient> socket;

    // Takes the object id; clientId is the id the server gave this client.
    void SetControllerID(const std::string& value, const std::string& clientId);
    // Takes a Ref made where the client is a complete type (this header only names it).
    void SetSocketReference(engine::Ref<NetworkClient> client) { socket = std::move(client); }
    const std::string& GetID() const { return id; }
    bool IsControlling() const { return isControlling; }
    NetworkClient* GetSocketID() const { return socket.Get(); }
};

}  // namespace Project::Networking
