#include "game/saves/content_save_race_track.h"

#include <stdexcept>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/services/log.h"
#include "engine/ui/canvas.h"
#include "game/saves/save_list.h"
#include "game/shell/game_float.h"
#include "game/shell/game_utils.h"

void ContentSaveRaceTrack::Start() {
    saveKey = GameUtils::SaveTrack;
    engine::GameObject* container = area.Get();
    if (!container || !saveUI) return;
    save_list::Clear(*container);
    save_list::Fill(*container, *saveUI, saveKey, [](engine::GameObject& card, const nlohmann::ordered_json& document) {
        engine::Vector3 rot;
        float distance = 0.0f;
        try {
            const auto r = document.find("rot");
            const auto d = document.find("distance");
            if (r == document.end() || !r->is_string() || d == document.end() || !d->is_string()) throw std::invalid_argument("missing");
            rot = StringToVector3(r->get<std::string>());
            distance = GameFloat::GetFloat(d->get<std::string>());
        } catch (const std::exception&) {
            // Still listed: the card stands unturned at the centre's distance 0.
            engine::Log::Info("Track saves: a save's \"rot\" or \"distance\" does not read; its card stands unturned");
        }
        card.transform().SetRotation(engine::Quaternion::Euler(rot));
        engine::Transform* face = card.transform().GetChild(0);
        if (!face) return;
        face->SetLocalPosition(engine::Vector3(0.0f, 0.0f, distance));
        if (auto* canvas = face->gameObject().GetComponent<engine::ui::Canvas>()) canvas->worldCamera = engine::Camera::main();
    });
}

engine::Vector3 ContentSaveRaceTrack::StringToVector3(std::string_view sVector) { return GameFloat::GetVector3Float(sVector); }
