/*
 * Keeps the server's object id and whether it matches this client's own id.
 */
#include "game/online/network_identity.h"

namespace Project::Networking {

void NetworkIdentity::SetControllerID(const std::string& value, const std::string& clientId) {
    id = value;
    isControlling = clientId == value;
}

}  // namespace Project::Networking
