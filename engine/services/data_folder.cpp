#include "engine/services/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/services/log.h"

namespace engine {

std::filesystem::path UserDataFolder() {
    std::filesystem::path folder;
    if (const char* dir = std::getenv("GRIDRACER_DATA_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        folder = std::filesystem::path(xdg) / "gridracer";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share" / "gridracer";
    } else {
        folder = std::filesystem::current_path() / "gridracer-data";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Log::Line("Could not create the data folder ", folder.string(), ": ", error.message());
    return folder;
}

}  // namespace engine
