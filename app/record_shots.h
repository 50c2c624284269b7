#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Pictures of the race records: two races recorded into the current user data folder, the
// menu's records panel listing them, and the replay of one of them while it plays and once
// its results card shows. Needs a current OpenGL context.
namespace record_shots {

// Writes menu_records_WxH.png, replay_WxH.png and replay_results_WxH.png at 540x960 and
// 1280x720 into folder. Answers the written paths, or an empty list with error set.
std::vector<std::string> Write(const std::filesystem::path& folder, std::string& error);

}  // namespace record_shots
