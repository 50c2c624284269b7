#include "game/saves/save_pictures.h"

#include <unordered_map>

#include "game/saves/read_screen.h"

namespace save_pictures {
namespace {

// More than a full list's worth; a longer list starts the cache over.
constexpr std::size_t kKept = 256;

}  // namespace

std::shared_ptr<engine::Texture2D> Picture(const std::string& text) {
    static std::unordered_map<std::string, std::shared_ptr<engine::Texture2D>> kept;
    if (auto it = kept.find(text); it != kept.end()) return it->second;
    if (kept.size() >= kKept) kept.clear();
    auto picture = ReadScreen::StringToSprite(text);
    kept.emplace(text, picture);
    return picture;
}

}  // namespace save_pictures
