#include "game/online/wait_network_text.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/online/network_client.h"

void WaitNetworkText::FixedUpdate() {
    if (!Project::Networking::NetworkClient::instance.Get()) return;
    time += engine::Time::fixedDeltaTime();
    if (time <= 1.0f) return;
    if (auto* text = gameObject().GetComponent<engine::ui::Text>()) {
        if (text->text.size() > 2) text->text.clear();
        else text->text += ".";
    }
    time = 0.0f;
}
