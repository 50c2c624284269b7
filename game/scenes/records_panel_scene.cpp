#include "game/scenes/records_panel_scene.h"

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/saves/button_id_record.h"
#include "game/saves/list_save_records.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"
#include "game/ui/card_slider.h"
#include "game/ui/scene_widgets.h"
#include "game/ui/scroll_control.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace records_panel_scene {

namespace {

constexpr float kPanelWidth = 980.0f;
constexpr engine::Vector2 kCardSize{560.0f, 330.0f};
constexpr Color kDeleteRed{0.90f, 0.25f, 0.22f, 1.0f};

void BuildCard(GameObject& root) {
    Lay(root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kCardSize});
    Panel(root, palette::kField, 40.0f);
    auto& entry = root.AddComponent<ButtonIdRecord>();
    auto& watch = root.AddComponent<ui::Button>();
    AddClickSound(watch);
    watch.onClick.AddListener(Call(&entry, &ButtonIdRecord::OnLoadRecord));
    // A tap on a card beside the middle one brings it to the middle; the middle card plays.
    SelectableCard(root, watch);

    const float inner = kCardSize.x - 60.0f;
    Write(Placed(root, "DateText", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {inner, 60.0f}}), "", 40, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    Write(Placed(root, "DistanceText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {inner, 110.0f}}), "", 80, palette::kAccent,
          ui::TextAnchor::MiddleLeft, true);
    GameObject& size = Placed(root, "SizeText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {inner, 110.0f}});
    Write(size, "", 80, palette::kApplyDark, ui::TextAnchor::MiddleLeft, true);
    size.SetActive(false);
    Write(Placed(root, "WatchHint", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}, {inner, 50.0f}}), "Tap to watch the race again", 32,
          palette::kSoft, ui::TextAnchor::MiddleLeft);
    entry.btnRemove = &FlatButton(root, "BtnDeleteRecord", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f}, {80.0f, 80.0f}}, kDeleteRed,
                                  "X", 40, Call(&entry, &ButtonIdRecord::OnRemoveRecord));
}

}  // namespace

const engine::Prefab& RecordCardPrefab() {
    static const engine::Prefab prefab{"RecordCard", BuildCard};
    return prefab;
}

LoadOtherScene& Build(GameObject& canvas, GameObject& recordsArea, engine::Component* menuScroll) {
    GameObject& panel = Filling(canvas, "RecordsPanel");
    Panel(panel, palette::kDim);
    GameObject& card = Card(panel, "RecordsCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kPanelWidth, 820.0f}}, 44.0f);
    // Solid, so that the menu's texts do not show through the list.
    card.GetComponent<ui::Image>()->color = Color::white();
    Label(Placed(card, "Title", {{0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -30.0f}, {560.0f, 70.0f}}), "Text", "Race records", 50, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    auto& info = Write(Placed(card, "RecordInfo", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -30.0f}, {300.0f, 70.0f}}), "Distance", 38,
                       palette::kSoft, ui::TextAnchor::MiddleRight, true);

    // The list: clear, but it catches the pointer so that a drag between cards scrolls too.
    GameObject& list = Placed(card, "RecordList", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f}, {kPanelWidth - 40.0f, 420.0f}});
    Panel(list, Color(1.0f, 1.0f, 1.0f, 0.0f));
    GameObject& cards = Filling(list, "RecordCards");
    // The cards' toggles: the one on is the selected card's.
    cards.AddComponent<ui::ToggleGroup>();
    auto& loader = cards.AddComponent<LoadOtherScene>();
    loader.sceneIndex = GameUtils::GameRecordIndex;
    auto& slider = list.AddComponent<CardSlider>();
    slider.content = &cards;
    slider.space = 300.0f;
    auto& scroll = list.AddComponent<ScrollControl>();
    scroll.cardSlider = &slider;
    scroll.clamp = true;
    GameObject& empty = Placed(card, "RecordsEmpty", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -220.0f}, {kPanelWidth - 120.0f, 220.0f}});
    Write(empty, "No records yet. Finish a race and press SAVE RECORD on the results.", 44, palette::kSoft, ui::TextAnchor::MiddleCenter);

    auto& previous = RaisedButton(card, "BtnPreviousRecord", {{0.0f, 0.0f}, {0.0f, 0.0f}, {40.0f, 150.0f}, {140.0f, 110.0f}}, palette::kCancel,
                                  palette::kCancelDark, "<", 56, palette::kInk);
    auto& next = RaisedButton(card, "BtnNextRecord", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-40.0f, 150.0f}, {140.0f, 110.0f}}, palette::kCancel,
                              palette::kCancelDark, ">", 56, palette::kInk);
    slider.buttonPrevious = &previous;
    slider.buttonNext = &next;
    engine::Ref<GameObject> panelRef(&panel);
    engine::Ref<engine::Component> scrollRef(menuScroll);
    auto& close = RaisedButton(card, "BtnCloseRecords", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {420.0f, 110.0f}}, palette::kCancel,
                               palette::kCancelDark, "Close", 44, palette::kInk);
    close.onClick.AddListener([panelRef, scrollRef] {
        if (GameObject* live = panelRef.Get()) live->SetActive(false);
        if (engine::Component* other = scrollRef.Get()) other->SetEnabled(true);
    });
    panel.SetActive(false);

    auto& records = recordsArea.AddComponent<ListSaveRecords>();
    records.cardSlider = &slider;
    records.content = &cards;
    records.buttonOpenRecord = &RecordCardPrefab();
    records.textinfo2 = &info;
    records.isEmpty = &empty;

    auto& open = RaisedButton(Filling(recordsArea, "Open"), "BtnOpenRecords", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {490.0f, 130.0f}},
                              palette::kAccent, palette::kAccentDark, "Race records", 48);
    open.onClick.AddListener([panelRef, scrollRef] {
        if (GameObject* live = panelRef.Get()) live->SetActive(true);
        if (engine::Component* other = scrollRef.Get()) other->SetEnabled(false);
    });
    return loader;
}

}  // namespace records_panel_scene
