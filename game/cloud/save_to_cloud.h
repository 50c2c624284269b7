#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cloud/cloud_save_store.h"

class ScrollContentSave;

// The cloud save panel: copies the device's track saves (without their screenshots) to the
// player's cloud copy and brings them back, replacing the device's saves. Needs a connected
// cloud data manager (a signed-in player); the open button shows only then. Nothing is
// replaced before the player has seen the counts: a download asks with the cloud copy's count
// and date, an upload over tracks this device lacks asks with their count. Progress shows in
// the panel from the press on; every failure is told in words.
class SaveToCloud : public engine::Component {
public:
    // Player-facing texts.
    static constexpr const char* kNoTracksToUpload = "There are no tracks to upload";
    static constexpr const char* kCloudEmpty = "The cloud copy is empty";
    static constexpr const char* kUnreachable = "Cannot reach the cloud service";
    static constexpr const char* kSignInAgain = "Please sign in again";

    // Opens and closes the panel.
    engine::Ref<engine::ui::Button> btnOpen;
    engine::Ref<engine::GameObject> panelSave;
    engine::Ref<engine::ui::Button> btnUpload;
    engine::Ref<engine::ui::Button> btnDownload;
    // Whether the panel is open.
    bool isOpen = false;
    // The save list, rebuilt after a download.
    engine::Ref<ScrollContentSave> saveUI;
    // The question before tracks are replaced, its text and its two answers.
    engine::Ref<engine::GameObject> panelConfirm;
    engine::Ref<engine::ui::Text> textQuestion;
    engine::Ref<engine::ui::Button> btnConfirm;
    engine::Ref<engine::ui::Button> btnCancel;
    // "Uploading...", "Downloading..." with the documents done so far; empty when idle.
    engine::Ref<engine::ui::Text> textStatus;

    void Start() override;
    void Update() override;

    void OnButtonOpen();
    // Runs LoadFromCloud.
    void OnButtonDownload();
    void OnButtonConfirm();
    void OnButtonCancel();
    // Uploads the saves, asking first when the cloud copy holds tracks this device lacks.
    void UploadToCloud();
    // Reads the cloud copy and asks before it replaces the device's saves: "The cloud copy
    // holds N tracks from DATE; replace the M tracks on this device?"; "Save is empty!" when
    // there is none, "The cloud copy is empty" when it holds no tracks.
    void LoadFromCloud();

    // True while an upload or download runs; presses meanwhile are ignored.
    bool Busy() const { return busy_; }

    // Shows the question; its yes runs onYes.
    void Ask(const std::string& question, std::function<void()> onYes);
    // The progress line: "Uploading..." for one document, "Uploading... 3 of 14" for parts.
    void Progress(const char* doing, int done, int total);

private:
    bool Place(cloud_save_store::Place& place) const;
    void ShowStatus(const std::string& text);
    // Tells a failure in words; a session the service refused signs out.
    void TellFailure(const cloud_save_store::Outcome& outcome, const char* otherwise);
    void Store(const std::string& text);
    void WriteCopy(const std::string& copy, int saves);
    cloud_save_store::Progress ProgressTo(const char* doing);

    // Whether the open button was last shown, so it is switched only on a change.
    bool openShown_ = true;
    bool busy_ = false;
    // What the question's yes does.
    std::function<void()> onYes_;
};
