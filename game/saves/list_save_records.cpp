#include "game/saves/list_save_records.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/log.h"
#include "engine/ui/text.h"
#include "game/saves/button_id_record.h"
#include "game/saves/record_files.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"
#include "game/ui/card_slider.h"
#include "game/ui/game_message.h"

void ListSaveRecords::Start() {
    engine::Time::SetTimeScale(1.0f);
    GameManager::deleteRecordFiles = &SaveSystem::DeleteRecord;
    record_files::RemoveLeftovers();
    engine::GameObject* container = content.Get();
    if (const auto index = SaveSystem::LoadRecords(); index && container) {
        std::vector<std::string> ids;
        for (const std::string& id : index->saverecordid) {
            if (record_files::IsValidRecordId(id)) {
                ids.push_back(id);
            } else {
                engine::Log::Line("Record list: index entry \"", id, "\" skipped, it is not a record name");
            }
        }
        // Newest first: the index holds the records in the order they were saved, and the card
        // slider shows its last child as the first card, the others following in reverse.
        for (const std::string& id : ids) {
            if (!buttonOpenRecord) break;
            engine::GameObject& entry = engine::Instantiate(*buttonOpenRecord, &container->transform());
            if (auto* button = entry.GetComponent<ButtonIdRecord>()) button->nameRecord = id;
        }
        if (GameManager* app = GameManager::Instance.Get()) app->SetSaveRecordID(std::move(ids));
        if (CardSlider* slider = cardSlider.Get()) slider->Sort();
    }
    if (SaveSystem::TakeRebuiltNotice()) {
        if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(kRebuiltText);
    }
    lastCount_ = container ? container->transform().childCount() : 0;
    if (engine::GameObject* empty = isEmpty.Get()) empty->SetActive(lastCount_ == 0);
}

void ListSaveRecords::FixedUpdate() {
    time += engine::Time::fixedDeltaTime();
    if (time > kSwitchSeconds) {
        ChangeTextInfo();
        time = 0.0f;
    }
}

void ListSaveRecords::LateUpdate() {
    const engine::GameObject* container = content.Get();
    const std::size_t count = container ? container->transform().childCount() : 0;
    if (count == lastCount_) return;
    lastCount_ = count;
    if (CardSlider* slider = cardSlider.Get()) {
        slider->ResetCardIndex();
        slider->Sort();
    }
    if (engine::GameObject* empty = isEmpty.Get()) empty->SetActive(count == 0);
}

void ListSaveRecords::ChangeTextInfo() {
    const bool wasShowingDistance = showDistance;
    showDistance = !showDistance;
    if (engine::ui::Text* label = textinfo2.Get()) label->text = wasShowingDistance ? "Size" : "Distance";
    const engine::GameObject* container = content.Get();
    if (!container) return;
    const engine::Transform& entries = container->transform();
    for (std::size_t i = 0; i < entries.childCount(); ++i) {
        if (auto* entry = entries.GetChild(i)->gameObject().GetComponent<ButtonIdRecord>()) entry->ShowDistance(!wasShowingDistance);
    }
}
