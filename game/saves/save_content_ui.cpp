#include "game/saves/save_content_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_collection.h"
#include "game/saves/share_actions.h"
#include "game/shell/game_manager.h"

void SaveContentUI::SetContent(const std::string& saveKey, const nlohmann::ordered_json& document) {
    saveKey_ = saveKey;
    saveDict = document;
    if (const auto img = saveDict.find("img"); img != saveDict.end() && img->is_string()) {
        if (auto sprite = ReadScreen::StringToSprite(img->get<std::string>())) {
            if (engine::ui::Image* image = saveImage.Get()) image->sprite = std::move(sprite);
        }
    }
    if (engine::ui::Text* text = timeText.Get()) {
        const auto time = saveDict.find("time");
        text->text = time != saveDict.end() && time->is_string() ? time->get<std::string>() : std::string();
    }
    engine::Ref<SaveContentUI> self(this);
    if (engine::ui::Button* load = btnLoad.Get()) {
        load->onClick.AddListener([self] {
            if (SaveContentUI* live = self.Get()) live->OnBtnLoad();
        });
    }
    if (engine::ui::Button* remove = btnDelete.Get()) {
        remove->onClick.AddListener([self] {
            if (SaveContentUI* live = self.Get()) live->OnBtnDelete();
        });
    }
    if (engine::ui::Button* share = btnShare.Get()) {
        share->onClick.AddListener([self] {
            if (SaveContentUI* live = self.Get()) live->OnBtnShare();
        });
    }
}

void SaveContentUI::OnBtnLoad() {
    if (engine::ui::Button* load = btnLoad.Get()) load->interactable = false;
    GameManager* app = GameManager::Instance.Get();
    if (!app) {
        engine::Log::Info("Track saves: no app state to open the save with");
        return;
    }
    app->saveDict = saveDict;
    app->LoadGameScene();
}

void SaveContentUI::OnBtnShare() { share_actions::CopyCode(saveDict); }

void SaveContentUI::OnBtnDelete() {
    const auto id = saveDict.find("id");
    save_collection::Stored stored = save_collection::Read(saveKey_);
    if (!stored.present) {
        // Nothing stored: nothing to take out.
    } else if (!stored.collection) {
        // Writing now would replace every save the unreadable text may still hold.
        engine::Log::Line("Track saves: the stored \"", saveKey_, "\" ", stored.problem, "; nothing deleted");
    } else if (id == saveDict.end() || !id->is_string()) {
        engine::Log::Info("Track saves: the card's save has no id; nothing deleted");
    } else {
        stored.collection->erase(id->get<std::string>());
        save_collection::Write(saveKey_, *stored.collection);
    }
    engine::GameObject& card = gameObject();
    card.SetActive(false);
    card.transform().SetParent(nullptr, false);
    engine::Destroy(&card);
}
