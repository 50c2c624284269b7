#include "game/cloud/save_to_cloud.h"

#include <string>

#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/cloud/cloud_save_layout.h"
#include "game/cloud/cloud_save_text.h"
#include "game/cloud/cloud_services.h"
#include "game/cloud/firebase_auth.h"
#include "game/cloud/firestore_manager.h"
#include "game/saves/scroll_content_save.h"
#include "game/shell/game_utils.h"
#include "game/ui/game_message.h"

using engine::Ref;
using engine::SettingsStore;
using cloud_save_store::Failure;

namespace {

void Tell(const std::string& text) {
    if (GameMessage* messages = GameMessage::instance.Get()) messages->ShowMessage(text);
}

std::string StoredSaves() { return SettingsStore::Default().GetString(GameUtils::SaveTrack, ""); }

std::string Tracks(int count) { return std::to_string(count) + (count == 1 ? " track" : " tracks"); }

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
    ShowStatus("");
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

void SaveToCloud::OnButtonDownload() { LoadFromCloud(); }

void SaveToCloud::OnButtonConfirm() {
    if (engine::GameObject* question = panelConfirm.Get()) question->SetActive(false);
    auto yes = std::move(onYes_);
    onYes_ = {};
    if (yes) yes();
}

void SaveToCloud::OnButtonCancel() {
    if (engine::GameObject* question = panelConfirm.Get()) question->SetActive(false);
    onYes_ = {};
}

void SaveToCloud::Ask(const std::string& question, std::function<void()> onYes) {
    engine::GameObject* panel = panelConfirm.Get();
    // Without a question to ask there is no way to agree, so nothing is replaced.
    if (!panel) return;
    if (engine::ui::Text* text = textQuestion.Get()) text->text = question;
    onYes_ = std::move(onYes);
    panel->SetActive(true);
}

void SaveToCloud::ShowStatus(const std::string& text) {
    if (engine::ui::Text* label = textStatus.Get()) {
        label->text = text;
        label->gameObject().SetActive(!text.empty());
    }
}

void SaveToCloud::Progress(const char* doing, int done, int total) {
    std::string text = std::string(doing) + "...";
    // One document needs no count; a copy in parts shows how far it is.
    if (total > 1) text += " " + std::to_string(done) + " of " + std::to_string(total);
    ShowStatus(text);
}

cloud_save_store::Progress SaveToCloud::ProgressTo(const char* doing) {
    return [self = Ref<SaveToCloud>(this), doing](int done, int total) {
        if (SaveToCloud* live = self.Get()) live->Progress(doing, done, total);
    };
}

bool SaveToCloud::Place(cloud_save_store::Place& place) const {
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!manager || !manager->Connected()) return false;
    CloudServices* services = CloudServices::Get();
    place = {manager->firestore, services ? &services->auth() : nullptr, manager->userRef};
    return true;
}

void SaveToCloud::TellFailure(const cloud_save_store::Outcome& outcome, const char* otherwise) {
    engine::Log::Line("Cloud save failed: ", outcome.detail);
    switch (outcome.failure) {
        case Failure::Unreachable: return Tell(kUnreachable);
        case Failure::NoCopy: return Tell("Save is empty!");
        case Failure::SessionEnded:
            // Nothing stale stays: the device signs out, and the next menu says why. The sign-in
            // manager may have seen the refusal first and be signing out already.
            if (FirebaseAuth::pendingMessage == kSignInAgain) return;
            FirebaseAuth::pendingMessage = kSignInAgain;
            if (FirebaseAuth* auth = FirebaseAuth::instance.Get()) auth->LogOut();
            else FirebaseAuth::SignOutOutsideMenu();
            return;
        default: return Tell(otherwise);
    }
}

void SaveToCloud::UploadToCloud() {
    if (busy_) return;
    const auto copy = cloud_save_text::CloudCopy(StoredSaves());
    if (!copy) engine::Log::Info("Stored saves are not a collection of saves; nothing uploaded");
    const int saves = copy ? cloud_save_text::CountSaves(*copy) : 0;
    // An empty upload would wipe the cloud copy of every other device.
    if (saves == 0) return Tell(kNoTracksToUpload);
    cloud_save_store::Place place;
    if (!Place(place)) return Tell("Upload error!");
    busy_ = true;
    ShowStatus("Uploading...");
    // What the cloud holds first: tracks that only it has are not replaced without a word.
    cloud_save_store::Download(place, {}, [self = Ref<SaveToCloud>(this), copy = *copy, saves](const cloud_save_store::DownloadOutcome& cloud) {
        SaveToCloud* live = self.Get();
        if (!live) return;
        if (!cloud.Ok() && cloud.failure != Failure::NoCopy) {
            live->busy_ = false;
            live->ShowStatus("");
            return live->TellFailure(cloud, "Upload error!");
        }
        const int lost = cloud_save_text::CountMissingFrom(cloud.text, copy);
        if (lost == 0) return live->WriteCopy(copy, saves);
        live->busy_ = false;
        live->ShowStatus("");
        live->Ask("The cloud copy holds " + Tracks(lost) + " that this device does not have; replace the cloud copy with the " +
                      Tracks(saves) + " on this device?",
                  [self, copy, saves] {
                      if (SaveToCloud* again = self.Get(); again && !again->busy_) again->WriteCopy(copy, saves);
                  });
    });
}

void SaveToCloud::WriteCopy(const std::string& copy, int saves) {
    cloud_save_store::Place place;
    if (!Place(place)) return Tell("Upload error!");
    busy_ = true;
    ShowStatus("Uploading...");
    cloud_save_store::Upload(place, copy, saves, ProgressTo("Uploading"), [self = Ref<SaveToCloud>(this)](const cloud_save_store::Outcome& outcome) {
        SaveToCloud* live = self.Get();
        if (!live) return;
        live->busy_ = false;
        live->ShowStatus("");
        if (outcome.Ok()) return Tell("Upload complete!");
        live->TellFailure(outcome, "Upload error!");
    });
}

void SaveToCloud::LoadFromCloud() {
    if (busy_) return;
    cloud_save_store::Place place;
    if (!Place(place)) return Tell("Save is empty!");
    busy_ = true;
    ShowStatus("Downloading...");
    cloud_save_store::Download(place, ProgressTo("Downloading"), [self = Ref<SaveToCloud>(this)](const cloud_save_store::DownloadOutcome& cloud) {
        SaveToCloud* live = self.Get();
        if (!live) return;
        live->busy_ = false;
        live->ShowStatus("");
        if (!cloud.Ok()) return live->TellFailure(cloud, "Download error!");
        // A copy that is not a collection of saves would replace good saves with nothing usable.
        if (cloud.text.empty() || !cloud_save_text::IsSaveCollection(cloud.text)) return Tell("Save is empty!");
        const int saves = cloud_save_text::CountSaves(cloud.text);
        if (saves == 0) return Tell(kCloudEmpty);
        const int here = cloud_save_text::CountSaves(StoredSaves());
        live->Ask("The cloud copy holds " + Tracks(saves) + " from " + cloud_save_layout::LocalTimeText(cloud.updateTime) +
                      "; replace the " + Tracks(here) + " on this device?",
                  [self, text = cloud.text] {
                      if (SaveToCloud* again = self.Get()) again->Store(text);
                  });
    });
}

void SaveToCloud::Store(const std::string& text) {
    SettingsStore& settings = SettingsStore::Default();
    settings.SetString(GameUtils::SaveTrack, text);
    if (!settings.Save()) engine::Log::Info("Downloaded saves could not be written to the settings file");
    Tell("Download save complete!");
    if (ScrollContentSave* list = saveUI.Get()) list->LoadSaveUI();
}
