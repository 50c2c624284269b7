#include "game/cloud/save_to_cloud.h"

#include <string>

#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/cloud/cloud_save_text.h"
#include "game/cloud/firestore_manager.h"
#include "game/saves/scroll_content_save.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"

using engine::Ref;
using engine::SettingsStore;

namespace {

void Tell(const char* text) {
    if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(text);
}

}  // namespace

void SaveToCloud::Start() {
    Ref<SaveToCloud> self(this);
    auto wire = [self](const Ref<engine::ui::Button>& button, void (SaveToCloud::*method)()) {
        if (engine::ui::Button* live = button.Get()) {
            live->onClick.AddListener([self, method] {
                if (SaveToCloud* panel = self.Get()) (panel->*method)();
            });
        }
    };
    wire(btnOpen, &SaveToCloud::OnButtonOpen);
    wire(btnUpload, &SaveToCloud::UploadToCloud);
    wire(btnDownload, &SaveToCloud::OnButtonDownload);
    wire(btnConfirm, &SaveToCloud::OnButtonConfirm);
    wire(btnCancel, &SaveToCloud::OnButtonCancel);
    if (engine::GameObject* panel = panelSave.Get()) panel->SetActive(isOpen);
    if (engine::GameObject* question = panelConfirm.Get()) question->SetActive(false);
    Update();
}

void SaveToCloud::Update() {
    const FirestoreManager* manager = FirestoreManager::instance.Get();
    const bool connected = manager && manager->Connected();
    if (connected == openShown_) return;
    openShown_ = connected;
    if (engine::ui::Button* open = btnOpen.Get()) open->gameObject().SetActive(connected);
    if (!connected && isOpen) OnButtonOpen();
}

void SaveToCloud::OnButtonOpen() {
    isOpen = !isOpen;
    if (engine::GameObject* panel = panelSave.Get()) panel->SetActive(isOpen);
}

void SaveToCloud::OnButtonDownload() {
    engine::GameObject* question = panelConfirm.Get();
    if (!question) return LoadFromCloud();
    question->SetActive(true);
}

void SaveToCloud::OnButtonConfirm() {
    if (engine::GameObject* question = panelConfirm.Get()) question->SetActive(false);
    LoadFromCloud();
}

void SaveToCloud::OnButtonCancel() {
    if (engine::GameObject* question = panelConfirm.Get()) question->SetActive(false);
}

void SaveToCloud::UploadToCloud() {
    SettingsStore& settings = SettingsStore::Default();
    if (!settings.HasKey(GameUtils::SaveTrack)) return;
    const auto copy = cloud_save_text::CloudCopy(settings.GetString(GameUtils::SaveTrack));
    if (!copy) {
        engine::Log::Info("Stored saves are not a collection of saves; nothing uploaded");
        return;
    }
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!manager) return Tell("Upload error!");
    manager->SetUserString(GameUtils::SaveTrack, *copy, [](bool ok) { Tell(ok ? "Upload complete!" : "Upload error!"); });
}

void SaveToCloud::LoadFromCloud() {
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!manager) return Tell("Save is empty!");
    manager->GetUserString(GameUtils::SaveTrack, [self = Ref<SaveToCloud>(this)](const std::string& text) {
        // A copy that is not a collection of saves would replace good saves with nothing usable.
        if (text.empty() || !cloud_save_text::IsSaveCollection(text)) return Tell("Save is empty!");
        Tell("Download save complete!");
        SettingsStore& settings = SettingsStore::Default();
        settings.SetString(GameUtils::SaveTrack, text);
        settings.Save();
        if (SaveToCloud* live = self.Get()) {
            if (ScrollContentSave* list = live->saveUI.Get()) list->LoadSaveUI();
        }
    });
}
