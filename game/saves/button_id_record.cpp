#include "game/saves/button_id_record.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/saves/record_text.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "game/shell/load_other_scene.h"

namespace {

engine::ui::Text* ChildText(const engine::Transform& entry, std::size_t i) {
    engine::Transform* child = entry.GetChild(i);
    return child ? child->gameObject().GetComponent<engine::ui::Text>() : nullptr;
}

}  // namespace

void ButtonIdRecord::Start() {
    const auto info = SaveSystem::LoadInfoRecord(nameRecord);
    if (!info) {
        engine::Destroy(&gameObject());
        return;
    }
    if (engine::ui::Text* date = ChildText(transform(), 0)) date->text = info->daytime;
    if (engine::ui::Text* distance = ChildText(transform(), 1)) distance->text = record_text::Distance(info->distance);
    if (engine::ui::Text* size = ChildText(transform(), 2)) size->text = record_text::Size(*info);
}

void ButtonIdRecord::OnLoadRecord() {
    if (GameManager* app = GameManager::Instance.Get()) app->currentRecordId = nameRecord;
    engine::Transform* parent = transform().parent();
    if (auto* loader = parent ? parent->gameObject().GetComponent<LoadOtherScene>() : nullptr) loader->OnLoadOtherScene();
}

void ButtonIdRecord::OnRemoveRecord() {
    if (!removeAsked_) {
        removeAsked_ = true;
        engine::ui::Button* remove = btnRemove.Get();
        engine::Transform* label = remove ? remove->transform().Find("Label") : nullptr;
        if (auto* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) text->text = "Sure?";
        // Wide enough for the question, growing away from the card's corner.
        if (auto* rect = remove ? remove->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr) rect->sizeDelta.x = 150.0f;
        return;
    }
    if (GameManager* app = GameManager::Instance.Get()) app->RemoveRecord(nameRecord);
    engine::Destroy(&gameObject());
}

void ButtonIdRecord::ShowDistance(bool distance) {
    if (engine::Transform* second = transform().GetChild(1)) second->gameObject().SetActive(distance);
    if (engine::Transform* third = transform().GetChild(2)) third->gameObject().SetActive(!distance);
}
