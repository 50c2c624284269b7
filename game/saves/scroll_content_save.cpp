#include "game/saves/scroll_content_save.h"

#include "engine/core/game_object.h"
#include "game/saves/save_list.h"
#include "game/saves/save_time.h"
#include "game/shell/game_utils.h"
#include "game/ui/card_slider.h"

namespace {

// Card a was saved after card b. A time that does not read counts as later than every time
// that does, so such cards gather at the end in their stored order.
bool Newer(const std::string& a, const std::string& b) {
    const auto ta = save_time::ParseTimeText(a);
    const auto tb = save_time::ParseTimeText(b);
    if (!ta) return tb.has_value();
    if (!tb) return false;
    return ta->Compare(*tb) > 0;
}

}  // namespace

void ScrollContentSave::Start() { LoadSaveUI(); }

void ScrollContentSave::LoadSaveUI() {
    saveKey = GameUtils::SaveTrack;
    engine::GameObject* container = contentSave.Get();
    if (!container) return;
    save_list::Clear(*container);
    if (saveUI) save_list::Fill(*container, *saveUI, saveKey);
    SortSaveUI();
    if (CardSlider* slider = cardSlider.Get()) slider->Sort();
}

void ScrollContentSave::SortSaveUI() {
    engine::GameObject* container = contentSave.Get();
    if (!container) return;
    engine::Transform& cards = container->transform();
    const std::size_t n = cards.childCount();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Always the cards standing at i and j now: a move changes who stands where.
            if (Newer(save_list::CardTime(*cards.GetChild(i)), save_list::CardTime(*cards.GetChild(j)))) {
                cards.GetChild(j)->SetSiblingIndex(i);
            }
        }
    }
}
