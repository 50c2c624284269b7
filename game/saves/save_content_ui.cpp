#include "game/saves/save_content_ui.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/core/screen.h"
#include "engine/math/rect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_collection.h"
#include "game/saves/save_pictures.h"
#include "game/saves/share_actions.h"
#include "game/shell/game_manager.h"

void SaveContentUI::SetContent(const std::string& saveKey, const nlohmann::ordered_json& document) {
    saveKey_ = saveKey;
    saveDict = document;
    // A card on the screen's interface decodes its picture once the list has placed it and it
    // is in view (LateUpdate); any other card at once.
    const auto img = saveDict.find("img");
    pictureWaiting_ = img != saveDict.end() && img->is_string();
    if (!PictureArea()) ShowPicture();
    ShowTimeAndWireButtons();
}

const engine::ui::RectTransform* SaveContentUI::PictureArea() const {
    const engine::ui::Image* image = saveImage.Get();
    const auto* area = image ? image->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    const engine::ui::Canvas* canvas = area ? area->canvas() : nullptr;
    if (!canvas || !canvas->rootCanvas() || canvas->rootCanvas()->worldSpace) return nullptr;
    return area;
}

bool SaveContentUI::OnScreen() const {
    const engine::ui::RectTransform* area = PictureArea();
    if (!area) return true;
    const engine::Rect r = area->rect();
    return r.xMax() >= 0.0f && r.yMax() >= 0.0f && r.xMin() <= static_cast<float>(engine::Screen::width()) &&
           r.yMin() <= static_cast<float>(engine::Screen::height());
}

void SaveContentUI::ShowPicture() {
    if (!pictureWaiting_) return;
    pictureWaiting_ = false;
    const auto img = saveDict.find("img");
    if (img == saveDict.end() || !img->is_string()) return;
    if (auto sprite = save_pictures::Picture(img->get_ref<const std::string&>())) {
        if (engine::ui::Image* image = saveImage.Get()) image->sprite = std::move(sprite);
    }
}

void SaveContentUI::LateUpdate() {
    if (pictureWaiting_ && OnScreen()) ShowPicture();
}

void SaveContentUI::ShowTimeAndWireButtons() {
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
    // A save is gone for good: the first press only asks.
    if (!deleteAsked_) {
        deleteAsked_ = true;
        engine::ui::Button* remove = btnDelete.Get();
        engine::Transform* label = remove ? remove->transform().Find("Label") : nullptr;
        if (auto* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) text->text = "Sure?";
        // Wide enough for the question, growing away from the card's corner.
        if (auto* rect = remove ? remove->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr) rect->sizeDelta.x = 150.0f;
        return;
    }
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
        save_collection::WriteOver(saveKey_, stored, *stored.collection);
    }
    engine::GameObject& card = gameObject();
    card.SetActive(false);
    card.transform().SetParent(nullptr, false);
    engine::Destroy(&card);
}
