#include "game/saves/load_record.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/log.h"
#include "engine/ui/text.h"
#include "game/race/control_game_ui.h"
#include "game/race/start_point.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"

using engine::Log;
using engine::Vector3;

namespace {

constexpr const char* kFilesMissing = "This record cannot be played: its files are missing.";

// A recorded grid size outside what the start menu allows is brought back into its range, so
// that no figure derived from it overflows.
int InRange(int value, int low, int high, const char* what) {
    const int kept = std::clamp(value, low, high);
    if (kept != value) Log::Line("Replay: the record's ", what, " ", value, " is outside ", low, " to ", high, "; using ", kept);
    return kept;
}

}  // namespace

void LoadRecord::Awake() {
    Instance = this;
    // The replay opens paused. The first frame's step length is fixed before the scene starts,
    // so the clock stands from the moment the scene is made: no physics step of the race runs
    // before the pause menu opens.
    engine::Time::SetTimeScale(0.0f);
}

const engine::Prefab* LoadRecord::FindObjectID(std::int32_t id) const {
    for (const ReplayTemplate& entry : objectid) {
        if (entry.id == id) return entry.prefab;
    }
    return nullptr;
}

std::vector<Vector3> LoadRecord::ReturnlineTrack(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z) {
    const std::size_t n = std::min({x.size(), y.size(), z.size()});
    if (n != x.size() || n != y.size()) Log::Line("Replay: a lane's coordinate arrays differ in length; using the first ", n, " points");
    std::vector<Vector3> lane;
    lane.reserve(n);
    for (std::size_t i = 0; i < n; ++i) lane.emplace_back(x[i], y[i], z[i]);
    return lane;
}

void LoadRecord::ShowUnplayable(const std::string& why) {
    Log::Line("Replay: ", why);
    if (engine::ui::Text* text = textUnplayable.Get()) text->text = why;
    if (engine::GameObject* panel = panelUnplayable.Get()) panel->SetActive(true);
    for (const auto& part : playInterface) {
        if (engine::GameObject* object = part.Get()) object->SetActive(false);
    }
}

void LoadRecord::Start() {
    GameManager* app = GameManager::Instance.Get();
    const std::string id = app && app->currentRecordId ? *app->currentRecordId : std::string();
    std::string objectsProblem;
    std::string infoProblem;
    const auto objects = SaveSystem::LoadDataRecord(id, &objectsProblem);
    const auto info = SaveSystem::LoadInfoRecord(id, &infoProblem);
    if (!objects || !info) {
        // Both files missing reads as before; otherwise the reason of the first that failed.
        const bool bothMissing = objectsProblem.ends_with("file is missing") && infoProblem.ends_with("file is missing");
        ShowUnplayable(bothMissing ? std::string(kFilesMissing) : "This record cannot be played: " + (info ? objectsProblem : infoProblem) + ".");
        return;
    }

    // The track as it stood at the race start; the gates come back with the other objects.
    for (const GameObjectData& object : *objects) {
        const engine::Prefab* prefab = FindObjectID(object.id);
        if (!prefab) {
            Log::Line("Replay: no template for object id ", object.id, "; the object is left out");
            continue;
        }
        const auto& t = object.objecttransform;
        engine::Instantiate(*prefab, &transform(), Vector3(t[0], t[1], t[2]), engine::Quaternion::Euler(t[3], t[4], t[5]));
    }

    const int sizexz = InRange(info->sizexz, 4, 20, "width");
    const int sizey = InRange(info->sizey, 1, 3, "height");
    if (engine::GameObject* ground = plane.Get()) {
        ground->transform().SetLocalScale(Vector3(0.01f * static_cast<float>(sizexz), 0.1f, 0.01f * static_cast<float>(sizexz)));
        // One texture tile per cell.
        if (auto* renderer = ground->GetComponent<engine::MeshRenderer>()) {
            const float tiles = static_cast<float>(sizexz);
            for (const auto& material : renderer->sharedMaterials) {
                if (material) material->SetTextureScale("_MainTex", engine::Vector2(tiles, tiles));
            }
        }
    }
    if (engine::GameObject* view = viewCamera.Get()) {
        // Back from the grid's centre along the camera's heading, farther for wider grids.
        const float distance = 0.5f + 0.15f * static_cast<float>(sizexz);
        view->transform().SetPosition(Vector3::zero() - view->transform().forward() * distance);
    }
    StartPoint* start = StartPoint::Instance.Get();
    if (!start) {
        ShowUnplayable("This record cannot be played: it has no start gate.");
        return;
    }
    int playerid = info->playerid;
    if (playerid != 0 && playerid != 1) {
        Log::Line("Replay: the record's player index ", playerid, " is neither 0 nor 1; using 0");
        playerid = 0;
    }
    start->SpawnHasIdPlayer(playerid);
    start->SetLineTargetPlayer(0, ReturnlineTrack(info->v0x, info->v0y, info->v0z));
    start->SetLineTargetPlayer(1, ReturnlineTrack(info->v1x, info->v1y, info->v1z));
    if (app) {
        app->SetCurrentXZ(sizexz);
        app->SetCurrentY(sizey);
    }

    ControlGameUI* ui = ControlGameUI::Instance.Get();
    if (!ui) return;
    ui->StartRace();
    ui->OnClickPauseMenu();
    playable = true;
}
