#include "game/scenes/results_record.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/saves/adapter_object.h"
#include "game/ui/scene_widgets.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace results_record {

namespace {

// The game screen's colours: the save blue and the go-ahead green.
constexpr Color kSaveBlue{0.16f, 0.45f, 0.85f, 0.95f};
constexpr Color kApplyGreen{0.15f, 0.75f, 0.30f, 0.95f};

}  // namespace

void AddToResults(GameObject& resultsPanel) {
    // The scene is still being built: components are not awake yet, so the adapter is found
    // on the track saves' object rather than through its Instance.
    engine::GameObject* saves = GameObject::Find("SaveRaceTrack");
    AdapterObject* adapter = saves ? saves->GetComponent<AdapterObject>() : nullptr;
    engine::Transform* cardTransform = resultsPanel.transform().GetChild(0);
    if (!adapter || !cardTransform) return;
    GameObject& card = cardTransform->gameObject();

    // Beside MENU at the foot of the card.
    auto& save = FlatButton(card, "BtnSaveRecord", {{0.5f, 0.0f}, {0.5f, 0.0f}, {200.0f, 60.0f}, {360.0f, 130.0f}}, kSaveBlue, "SAVE RECORD",
                            36, Call(adapter, &AdapterObject::OnSaveRecord));
    adapter->buttonSave = &save;

    // The save panel over the whole results panel: first child the states, saving first.
    GameObject& panel = Filling(resultsPanel, "PanelSaveRecord");
    Panel(panel, palette::kDim);
    GameObject& states = Placed(panel, "States", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 460.0f}});
    // A light card, so that it stands out over the dark results card.
    Panel(states, Color::white(), 40.0f);
    GameObject& saving = Filling(states, "Saving");
    Label(saving, "Text", "Saving the record...", 52, palette::kInk, ui::TextAnchor::MiddleCenter, true);
    GameObject& saved = Filling(states, "Saved");
    auto& result = Label(Placed(saved, "Message", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {700.0f, 220.0f}}), "Text",
                         "Record saved. Watch it again from the menu's records.", 44, palette::kInk, ui::TextAnchor::MiddleCenter, true);
    FlatButton(saved, "BtnCloseSaveRecord", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 50.0f}, {360.0f, 130.0f}}, kApplyGreen, "OK", 36,
               Call(adapter, &AdapterObject::OnClosePanelSave));
    saved.SetActive(false);
    panel.SetActive(false);
    adapter->panelSaveObject = &panel;
    adapter->textSaveResult = &result;
}

}  // namespace results_record
