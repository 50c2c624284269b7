#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class ScrollContentSave;

// The cloud save panel: copies the device's track saves (without their screenshots) to the
// player's cloud document and brings them back, replacing the device's saves. Needs a
// connected cloud data manager (a signed-in player); the open button shows only then.
class SaveToCloud : public engine::Component {
public:
    // Opens and closes the panel.
    engine::Ref<engine::ui::Button> btnOpen;
    engine::Ref<engine::GameObject> panelSave;
    engine::Ref<engine::ui::Button> btnUpload;
    engine::Ref<engine::ui::Button> btnDownload;
    // Whether the panel is open.
    bool isOpen = false;
    // The save list, rebuilt after a download.
    engine::Ref<ScrollContentSave> saveUI;
    // The question before a download replaces the device's saves, with its two answers; without
    // it the download button downloads at once.
    engine::Ref<engine::GameObject> panelConfirm;
    engine::Ref<engine::ui::Button> btnConfirm;
    engine::Ref<engine::ui::Button> btnCancel;

    void Start() override;
    void Update() override;

    void OnButtonOpen();
    // Asks before downloading (or downloads when there is no question to ask).
    void OnButtonDownload();
    void OnButtonConfirm();
    void OnButtonCancel();
    // Uploads the saves: "Upload complete!" or "Upload error!".
    void UploadToCloud();
    // Downloads the saves: "Download save complete!" or "Save is empty!".
    void LoadFromCloud();

private:
    // Whether the open button was last shown, so it is switched only on a change.
    bool openShown_ = true;
};
