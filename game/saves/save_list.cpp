#include "game/saves/save_list.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/ui/text.h"
#include "game/saves/save_collection.h"
#include "game/saves/save_content_ui.h"

namespace save_list {

void Clear(engine::GameObject& container) {
    std::vector<engine::GameObject*> children;
    for (std::size_t i = 0; i < container.transform().childCount(); ++i) children.push_back(&container.transform().GetChild(i)->gameObject());
    for (engine::GameObject* child : children) {
        child->SetActive(false);
        child->transform().SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

int Fill(engine::GameObject& container, const engine::Prefab& saveUI, const std::string& saveKey,
         const std::function<void(engine::GameObject& card, const nlohmann::ordered_json& document)>& placed) {
    const save_collection::Stored stored = save_collection::Read(saveKey);
    if (!stored.present) return 0;
    if (!stored.collection) {
        engine::Log::Line("Track saves: the stored \"", saveKey, "\" ", stored.problem, "; the list stays empty");
        return 0;
    }
    int made = 0;
    for (auto it = stored.collection->begin(); it != stored.collection->end(); ++it) {
        if (!it->is_object()) {
            engine::Log::Line("Track saves: save \"", it.key(), "\" is not a JSON object; not listed");
            continue;
        }
        engine::GameObject& card = engine::Instantiate(saveUI, &container.transform());
        if (auto* content = card.GetComponent<SaveContentUI>()) content->SetContent(saveKey, *it);
        if (placed) placed(card, *it);
        ++made;
    }
    return made;
}

std::string CardTime(const engine::Transform& card) {
    const engine::Transform* t = &card;
    for (int depth = 0; depth < 3 && t; ++depth) t = t->GetChild(0);
    const engine::ui::Text* text = t ? t->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text : std::string();
}

}  // namespace save_list
