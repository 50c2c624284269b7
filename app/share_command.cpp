#include "app/share_command.h"

#include <iostream>

#include "app/track_command.h"
#include "game/saves/share_track.h"
#include "game/shell/game_utils.h"

namespace share_command {

namespace {

int Refuse(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n";
    return 2;
}

}  // namespace

int PrintCode(const std::string& path, const std::string& id) {
    std::string error;
    const auto document = track_command::ReadSaveFile(path, id, error);
    if (!document) return Refuse(error);
    const share_track::CodeResult code = share_track::CodeOfDocument(*document);
    if (!code.error.empty()) return Refuse(code.error);
    std::cout << code.code << "\n";
    return 0;
}

int RaceCode(const std::string& code, const track_command::FrameTimes& frames) {
    const share_track::DocumentResult opened = share_track::DocumentOfCode(code, GameUtils::SaveTrack);
    if (!opened.error.empty()) return Refuse(opened.error);
    return track_command::RaceDocument(opened.document, frames);
}

}  // namespace share_command
