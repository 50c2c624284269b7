#include "game/online/network_identity.h"

#include "game/online/network_client.h"

namespace Project::Networking {

void NetworkIdentity::SetControllerID(const std::string& value) {
    id = value;
    isControlling = NetworkClient::ClientID == value;
}

}  // namespace Project::Networking
