#include "game/ui/toggle_card.h"

#include <vector>

#include "engine/ui/toggle.h"
#include "game/ui/card_slider.h"
#include "tests/game/ui/carousel.h"
#include "tests/game/ui/widget_fixture.h"

using namespace engine;

namespace {

using ToggleCardTest = WidgetTest;

// Five tappable cards in one toggle group, laid out side by side in row order (100 pixels each
// from x = 0) and then moved by the carousel through their transforms.
struct TappableCarousel {
    Carousel c;
    std::vector<ui::Toggle*> toggles;
};

TappableCarousel MakeTappable(WidgetTest& test, engine::GameObject& canvas) {
    TappableCarousel t;
    t.c = Carousel::Make(5, &canvas.transform());
    auto& group = t.c.content->AddComponent<ui::ToggleGroup>();
    t.toggles.resize(5);
    for (int row = 0; row < 5; ++row) {
        GameObject& card = t.c.Card(row).gameObject();
        auto& rt = card.AddComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
        rt.anchoredPosition = {100.0f * row, 0};
        rt.sizeDelta = {100, 100};
        card.AddComponent<ui::Image>();
        auto& toggle = card.AddComponent<ui::Toggle>();
        toggle.SetGroup(&group);
        card.AddComponent<ToggleCard>();
        t.toggles[static_cast<std::size_t>(row)] = &toggle;
    }
    (void)test;
    return t;
}

TEST_F(ToggleCardTest, TappingACardSelectsIt) {
    TappableCarousel t = MakeTappable(*this, *canvasObject);
    Frame();
    // Card 2, two places right of the selected card 0, tapped where it is drawn.
    Click(t.c.Card(2).gameObject().GetComponent<ui::RectTransform>()->rect().center());
    EXPECT_EQ(t.c.slider->CardIndex(), 2);
    EXPECT_TRUE(t.c.slider->isAnim);
    EXPECT_TRUE(t.toggles[2]->isOn());
    engine().StepFrames(60, 1.0f / 30.0f);
    Click(t.c.Card(0).gameObject().GetComponent<ui::RectTransform>()->rect().center());
    EXPECT_EQ(t.c.slider->CardIndex(), 0);
}

TEST_F(ToggleCardTest, SelectedCardIsTheOneToggleOn) {
    TappableCarousel t = MakeTappable(*this, *canvasObject);
    Frame();
    // Before any change: the first card, selected when the carousel starts.
    for (int row = 0; row < 5; ++row) EXPECT_EQ(t.toggles[static_cast<std::size_t>(row)]->isOn(), row == 0) << row;
    t.c.slider->SetCardIndex(3);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(t.toggles[static_cast<std::size_t>(row)]->isOn(), row == 3) << row;
    t.c.slider->SetCardIndex(1, true);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(t.toggles[static_cast<std::size_t>(row)]->isOn(), row == 1) << row;
    EXPECT_EQ(t.c.slider->CardIndex(), 1);

    // A card taken out of the list no longer moves the carousel: its toggle turned on
    // selects nothing, and the carousel's changes do not reach it.
    Transform& outside = t.c.Card(4);
    outside.SetParent(&canvasObject->transform(), false);
    ui::Toggle& outsideToggle = *t.toggles[4];
    outsideToggle.SetGroup(nullptr);
    const std::vector<int> order = t.c.Order();
    outsideToggle.SetIsOn(true);
    EXPECT_EQ(t.c.slider->CardIndex(), 1);
    EXPECT_EQ(t.c.Order(), order);
    outsideToggle.SetIsOn(false);
    t.c.slider->SetCardIndex(3);
    EXPECT_FALSE(outsideToggle.isOn());
    EXPECT_TRUE(t.toggles[3]->isOn());

    // Destroyed cards no longer listen: the carousel of rows 1 to 3 selects its second card.
    Destroy(&outside.gameObject());
    Destroy(&t.c.Card(0).gameObject());
    Frame();
    t.c.slider->SetCardIndex(1);
    for (int row = 1; row < 4; ++row) EXPECT_EQ(t.toggles[static_cast<std::size_t>(row)]->isOn(), row == 2) << row;
    EXPECT_EQ(t.c.slider->CardIndex(), 1);
}

}  // namespace
