#include "game/saves/record_play_data.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "game/build/set_line_track.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/start_point.h"
#include "game/shell/game_manager.h"

namespace {

void SplitLane(const std::vector<engine::Vector3>& lane, std::vector<float>& x, std::vector<float>& y, std::vector<float>& z) {
    x.clear();
    y.clear();
    z.clear();
    for (const engine::Vector3& point : lane) {
        x.push_back(point.x);
        y.push_back(point.y);
        z.push_back(point.z);
    }
}

}  // namespace

codec::nrbf::GamePlayData RacePlayData(const save_time::DateTime& now) {
    codec::nrbf::GamePlayData data;
    data.daytime = save_time::DayTimeText(now);
    if (const ControlGameUI* ui = ControlGameUI::Instance.Get()) {
        if (const auto* status = ui->GetComponent<PlayerCarStatus>()) data.distance = status->distance;
    }
    if (const StartPoint* start = StartPoint::Instance.Get()) data.playerid = start->playerId;
    if (const GameManager* app = GameManager::Instance.Get()) {
        data.sizexz = app->CurrentXZ();
        data.sizey = app->CurrentY();
    }
    if (const SetLineTrack* path = SetLineTrack::Instance.Get()) {
        SplitLane(path->GetLineChild0(), data.v0x, data.v0y, data.v0z);
        SplitLane(path->GetLineChild1(), data.v1x, data.v1y, data.v1z);
    }
    return data;
}
