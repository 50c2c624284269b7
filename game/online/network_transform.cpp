#include "game/online/network_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/shell/method_extensions.h"

using engine::Vector3;

namespace Project::Game {

void NetworkTransform::Update() {
    ItemBuild* controller = gameObject().GetComponent<ItemBuild>();
    if (!controller || !controller->isBuild()) return;
    const float dt = engine::Time::deltaTime();
    sinceSend_ += dt;
    const Vector3 now = transform().position();
    if ((oldPosition - now).sqrMagnitude() < 1e-10f) {
        stillCounter += dt;
        if (stillCounter < kIdleSeconds) return;
    } else {
        // A fast frame rate must not flood the room: moves go out at most kMaxPerSecond times a
        // second. oldPosition stays behind until then, so the last move is still sent.
        if (sinceSend_ < 1.0f / kMaxPerSecond) return;
        oldPosition = now;
    }
    stillCounter = 0.0f;
    SendData();
}

void NetworkTransform::SendData() {
    sinceSend_ = 0.0f;
    const Vector3 p = transform().position();
    player.position.x = MethodExtensions::TwoDecimals(p.x);
    player.position.y = MethodExtensions::TwoDecimals(p.y);
    player.position.z = MethodExtensions::TwoDecimals(p.z);
    player.rotationy = MethodExtensions::TwoDecimals(transform().localEulerAngles().y);
    if (Networking::NetworkClient* client = Networking::NetworkClient::instance.Get()) client->Emit("updatePosition", player.ToJson());
}

}  // namespace Project::Game
