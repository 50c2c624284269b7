#include "game/saves/save_command.h"

#include "engine/core/engine.h"
#include "game/saves/save_race_track.h"

namespace save_command {

std::optional<std::string> SaveCurrentTrack(engine::Engine& engine, int maxFrames) {
    SaveRaceTrack* save = SaveRaceTrack::instance.Get();
    if (!save) return std::nullopt;
    save->SaveGame();
    for (int frame = 0; frame < maxFrames && save->pendingSaves() > 0; ++frame) engine.Step(1.0f / 60.0f);
    if (save->pendingSaves() > 0) return std::nullopt;
    return save->saveId();
}

std::string ReportLine(const std::optional<std::string>& saveId) {
    return saveId ? "saved " + *saveId : std::string("nothing to save: no track was built");
}

}  // namespace save_command
