#include "game/ui/card_slider.h"

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "tests/game/ui/carousel.h"
#include "tests/game/ui/widget_fixture.h"

using namespace engine;

namespace {

using CardSliderTest = WidgetTest;
using Rows = std::vector<int>;

// Every selection change the carousel reported, by row.
struct ChangeLog {
    explicit ChangeLog(CardSlider& slider) {
        slider.onCardChange.AddListener([this](Transform& card) { rows.push_back(Carousel::RowOf(card)); });
    }
    Rows rows;
};

TEST_F(CardSliderTest, StartLaysOutTheRowFromTheFirstCard) {
    Carousel c = Carousel::Make(5);
    Frame();
    EXPECT_EQ(c.Order(), (Rows{4, 3, 2, 1, 0}));
    EXPECT_EQ(c.slider->CardIndex(), 0);
    EXPECT_EQ(c.slider->length, 5);
    EXPECT_EQ(c.Card(0).localPosition(), Vector3::zero());
    EXPECT_EQ(c.Card(0).localScale(), Vector3::one());
    const float x[] = {0.0f, 160.0f, 288.0f, 390.4f, 472.32f};
    const float s[] = {1.0f, 0.8f, 0.64f, 0.512f, 0.4096f};
    for (int row = 1; row < 5; ++row) {
        EXPECT_FLOAT_EQ(c.X(row), x[row]) << row;
        EXPECT_FLOAT_EQ(c.Scale(row), s[row]) << row;
        EXPECT_FLOAT_EQ(c.Card(row).localScale().z, s[row]) << row;
        EXPECT_EQ(c.Card(row).localPosition().y, 0.0f);
    }
}

TEST_F(CardSliderTest, FarNeighboursStopShrinkingAtTheSmallestScale) {
    Carousel c = Carousel::Make(14);
    Frame();
    EXPECT_FLOAT_EQ(c.X(5), 537.856f);
    // 0.8^10 is just above 0.1; from the 11th neighbour on, each card is at the smallest
    // scale and 20 further out.
    EXPECT_GT(c.Scale(10), 0.1f);
    for (int row = 11; row < 14; ++row) {
        EXPECT_FLOAT_EQ(c.Scale(row), 0.1f) << row;
        EXPECT_NEAR(c.X(row) - c.X(row - 1), 20.0f, 1e-3f) << row;
    }
}

TEST_F(CardSliderTest, SelectingKeepsTheRowOrderAndLaysOutBothSides) {
    Carousel c = Carousel::Make(5);
    ChangeLog log(*c.slider);
    Frame();
    c.slider->SetCardIndex(2);
    EXPECT_EQ(c.Order(), (Rows{4, 3, 0, 1, 2}));
    EXPECT_EQ(c.slider->CardIndex(), 2);
    EXPECT_EQ(c.slider->indexLeft, 2);
    EXPECT_EQ(c.slider->indexRight, 1);
    EXPECT_FLOAT_EQ(c.X(2), 0.0f);
    EXPECT_FLOAT_EQ(c.X(1), -160.0f);
    EXPECT_FLOAT_EQ(c.X(0), -288.0f);
    EXPECT_FLOAT_EQ(c.X(3), 160.0f);
    EXPECT_FLOAT_EQ(c.X(4), 288.0f);
    EXPECT_EQ(log.rows, (Rows{2}));

    // Back down by more than one, and to both ends.
    const struct {
        int select;
        Rows order;
    } cases[] = {{0, {4, 3, 2, 1, 0}}, {4, {0, 1, 2, 3, 4}}, {1, {4, 3, 2, 0, 1}}, {3, {4, 0, 1, 2, 3}}};
    for (const auto& test : cases) {
        c.slider->SetCardIndex(test.select);
        EXPECT_EQ(c.Order(), test.order) << test.select;
        EXPECT_FLOAT_EQ(c.X(test.select), 0.0f);
        for (int row = 0; row < 5; ++row) EXPECT_EQ(c.X(row) < 0.0f, row < test.select) << test.select << " " << row;
    }
    EXPECT_EQ(log.rows, (Rows{2, 0, 4, 1, 3}));
}

TEST_F(CardSliderTest, SelectionOutsideTheRowChangesNothing) {
    Carousel c = Carousel::Make(5);
    ChangeLog log(*c.slider);
    Frame();
    c.slider->SetCardIndex(1);
    for (int bad : {5, -1, 100}) {
        c.slider->SetCardIndex(bad, true);
        c.slider->SetCardIndex(bad, false);
    }
    EXPECT_EQ(c.slider->CardIndex(), 1);
    EXPECT_EQ(c.Order(), (Rows{4, 3, 2, 0, 1}));
    EXPECT_FALSE(c.slider->isAnim);
    EXPECT_EQ(log.rows, (Rows{1}));
}

TEST_F(CardSliderTest, AnimatedMoveEasesOutAndLandsAfterOneSecond) {
    Carousel c = Carousel::Make(5);
    Frame();
    c.slider->SetCardIndex(2, true);
    // Nothing moves before the end of the next frame.
    EXPECT_FLOAT_EQ(c.X(1), 160.0f);
    EXPECT_TRUE(c.slider->isAnim);
    ASSERT_EQ(c.slider->itemUIs.size(), 5u);
    // Selected first, then the left group nearest to farthest, then the right group.
    const Rows targets{2, 1, 0, 3, 4};
    for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(c.slider->itemUIs[i].obj.Get(), &c.Card(targets[i]).gameObject()) << i;

    engine().Step(0.25f);
    // Each step covers its share of what is left: 0.25 of 160 -> -160, then 0.5 of the rest.
    EXPECT_FLOAT_EQ(c.X(1), 160.0f + (-160.0f - 160.0f) * 0.25f);
    EXPECT_FLOAT_EQ(c.Scale(2), 0.64f + (1.0f - 0.64f) * 0.25f);
    engine().Step(0.25f);
    EXPECT_FLOAT_EQ(c.X(1), 80.0f + (-160.0f - 80.0f) * 0.5f);
    engine().Step(0.25f);
    EXPECT_TRUE(c.slider->isAnim);
    engine().Step(0.25f);
    EXPECT_FALSE(c.slider->isAnim);
    EXPECT_FLOAT_EQ(c.slider->timeAnim, 1.0f);
    EXPECT_FLOAT_EQ(c.X(1), -160.0f);
    EXPECT_FLOAT_EQ(c.X(0), -288.0f);
    EXPECT_FLOAT_EQ(c.X(2), 0.0f);
    EXPECT_FLOAT_EQ(c.Scale(2), 1.0f);
    EXPECT_FLOAT_EQ(c.X(4), 288.0f);
}

TEST_F(CardSliderTest, NewMoveDuringAnimationRestartsFromWhereCardsAre) {
    Carousel c = Carousel::Make(5);
    c.slider->speed = 2.0f;
    Frame();
    c.slider->SetCardIndex(2, true);
    engine().Step(0.25f);  // half way
    const float halfWay = c.X(1);
    EXPECT_FLOAT_EQ(halfWay, 0.0f);
    c.slider->SetCardIndex(0, true);
    EXPECT_FLOAT_EQ(c.slider->timeAnim, 0.0f);
    engine().Step(0.25f);
    EXPECT_FLOAT_EQ(c.X(1), halfWay + (160.0f - halfWay) * 0.5f);
    engine().Step(0.25f);
    EXPECT_FLOAT_EQ(c.X(1), 160.0f);
    EXPECT_FLOAT_EQ(c.X(2), 288.0f);
}

TEST_F(CardSliderTest, LayoutAtOnceEndsARunningMove) {
    Carousel c = Carousel::Make(5);
    Frame();
    c.slider->SetCardIndex(3, true);
    engine().Step(0.25f);
    c.slider->SetCardIndex(1);
    EXPECT_FALSE(c.slider->isAnim);
    engine().StepFrames(5, 0.25f);
    // The cards stay where the last selection put them, not where the old move was heading.
    EXPECT_FLOAT_EQ(c.X(1), 0.0f);
    EXPECT_FLOAT_EQ(c.X(3), 288.0f);
}

TEST_F(CardSliderTest, StepButtonsStopAtBothEnds) {
    Carousel c = Carousel::Make(3, &canvasObject->transform());
    auto& previous = Solid("Previous", 0, 0, 100, 100).AddComponent<ui::Button>();
    auto& next = Solid("Next", 200, 0, 100, 100).AddComponent<ui::Button>();
    c.slider->buttonPrevious = &previous;
    c.slider->buttonNext = &next;
    ChangeLog log(*c.slider);
    Frame();

    Click({50, 50});  // previous on the first card
    EXPECT_EQ(c.slider->CardIndex(), 0);
    Click({250, 50});
    EXPECT_EQ(c.slider->CardIndex(), 1);
    EXPECT_TRUE(c.slider->isAnim);
    Click({250, 50});
    Click({250, 50});  // next on the last card
    EXPECT_EQ(c.slider->CardIndex(), 2);
    Click({50, 50});
    EXPECT_EQ(c.slider->CardIndex(), 1);
    EXPECT_EQ(log.rows, (Rows{1, 2, 1}));
}

TEST_F(CardSliderTest, SliderFollowsTheSelectionAndSelects) {
    Carousel c = Carousel::Make(5, &canvasObject->transform());
    auto& bar = Solid("Slider", 0, 0, 500, 50).AddComponent<ui::Slider>();
    c.slider->slider = &bar;
    ChangeLog log(*c.slider);
    Frame();
    EXPECT_TRUE(bar.wholeNumbers());
    EXPECT_FLOAT_EQ(bar.maxValue(), 4.0f);

    bar.SetValue(3.0f);
    EXPECT_EQ(c.slider->CardIndex(), 3);
    EXPECT_TRUE(c.slider->isAnim);
    c.slider->SetCardIndex(1);
    EXPECT_FLOAT_EQ(bar.value(), 1.0f);
    // Moving the slider from the selection is not taken as a second choice.
    EXPECT_EQ(log.rows, (Rows{3, 1}));

    // The list grew: the slider's range grows before its value is set.
    for (int row = 5; row < 10; ++row) {
        GameObject& card = GameObject::Create("Card" + std::to_string(row), &c.content->transform());
        card.transform().SetAsFirstSibling();
    }
    c.slider->SetCardIndex(7);
    EXPECT_EQ(c.slider->CardIndex(), 7);
    EXPECT_FLOAT_EQ(bar.maxValue(), 9.0f);
    EXPECT_FLOAT_EQ(bar.value(), 7.0f);
    EXPECT_EQ(log.rows, (Rows{3, 1, 7}));
}

TEST_F(CardSliderTest, OpenCardCountsTheCardsOnTheWay) {
    Carousel c = Carousel::Make(6);
    Frame();
    c.slider->SetCardIndex(1);
    c.slider->OpenCard(c.Card(3));
    EXPECT_EQ(c.slider->CardIndex(), 3);
    EXPECT_TRUE(c.slider->isAnim);
    engine().StepFrames(60, 1.0f / 30.0f);
    c.slider->OpenCard(c.Card(0));
    EXPECT_EQ(c.slider->CardIndex(), 0);

    // Half way through that move the positions are read as they are: card 2 (target 288,
    // now between 0 and 288) still lies right of the middle.
    engine().Step(0.5f);
    c.slider->OpenCard(c.Card(2));
    EXPECT_EQ(c.slider->CardIndex(), 2);

    // The selected card and strangers change nothing.
    c.slider->OpenCard(c.Card(2));
    GameObject& stranger = GameObject::Create("Card9");
    c.slider->OpenCard(stranger.transform());
    EXPECT_EQ(c.slider->CardIndex(), 2);
}

TEST_F(CardSliderTest, EmptyContainerHasNothingToSelect) {
    Carousel c = Carousel::Make(0, &canvasObject->transform());
    auto& next = Solid("Next", 200, 0, 100, 100).AddComponent<ui::Button>();
    c.slider->buttonNext = &next;
    ChangeLog log(*c.slider);
    Frame();
    EXPECT_EQ(c.slider->length, 0);
    c.slider->SetCardIndex(0, true);
    c.slider->Sort();
    Click({250, 50});
    EXPECT_EQ(c.slider->CardIndex(), 0);
    EXPECT_FALSE(c.slider->isAnim);
    EXPECT_TRUE(log.rows.empty());

    // A carousel without a container at all behaves the same.
    CardSlider& bare = GameObject::Create("Bare").AddComponent<CardSlider>();
    Frame();
    bare.SetCardIndex(0);
    EXPECT_EQ(bare.CardLength(), 0);
}

TEST_F(CardSliderTest, SelectionLeftFromALargerListIsSafe) {
    Carousel c = Carousel::Make(5);
    Frame();
    c.slider->SetCardIndex(4);
    // The list drops three cards without resetting the selection.
    for (int row = 4; row >= 2; --row) Destroy(&c.Card(row).gameObject());
    Frame();
    c.slider->Sort();
    EXPECT_EQ(c.Order(), (Rows{0, 1}));
    EXPECT_FLOAT_EQ(c.X(1), 0.0f);
    EXPECT_FLOAT_EQ(c.X(0), -160.0f);
    c.slider->SetCardIndex(0);
    EXPECT_EQ(c.Order(), (Rows{1, 0}));
    EXPECT_FLOAT_EQ(c.X(1), 160.0f);
}

}  // namespace
