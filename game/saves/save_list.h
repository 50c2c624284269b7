#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/prefab.h"

namespace engine {
class GameObject;
class Transform;
}

// What the two save lists share: filling a container with one card per stored save, and the
// time a card shows.
namespace save_list {

// The container's children leave it now (so a refill does not count them) and are deleted
// at the end of the frame.
void Clear(engine::GameObject& container);
// One card from saveUI per document of the stored collection under saveKey, in stored order,
// filled through SaveContentUI::SetContent and then handed to placed. A collection that is
// not a JSON object, or a member that is not one, is skipped with a log line. Returns the
// number of cards made.
int Fill(engine::GameObject& container, const engine::Prefab& saveUI, const std::string& saveKey,
         const std::function<void(engine::GameObject& card, const nlohmann::ordered_json& document)>& placed = {});
// The card's time text (first child, its first child, its first child); empty when missing.
std::string CardTime(const engine::Transform& card);

}  // namespace save_list
