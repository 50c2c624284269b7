#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "game/ui/card_slider.h"

// A carousel whose container is filled as the lists fill it: cards added in reverse row order,
// each named "Card<row>".
struct Carousel {
    CardSlider* slider = nullptr;
    engine::GameObject* content = nullptr;

    static Carousel Make(int cards, engine::Transform* parent = nullptr) {
        Carousel c;
        engine::GameObject& root = engine::GameObject::Create("Carousel", parent);
        c.content = &engine::GameObject::Create("Content", &root.transform());
        for (int row = cards - 1; row >= 0; --row) engine::GameObject::Create("Card" + std::to_string(row), &c.content->transform());
        c.slider = &root.AddComponent<CardSlider>();
        c.slider->content = c.content;
        return c;
    }

    engine::Transform& Card(int row) const { return *content->transform().Find("Card" + std::to_string(row)); }
    float X(int row) const { return Card(row).localPosition().x; }
    float Scale(int row) const { return Card(row).localScale().x; }
    static int RowOf(const engine::Transform& card) { return std::stoi(card.gameObject().name().substr(4)); }

    // The cards' rows in child order.
    std::vector<int> Order() const {
        std::vector<int> rows;
        for (std::size_t i = 0; i < content->transform().childCount(); ++i) rows.push_back(RowOf(*content->transform().GetChild(i)));
        return rows;
    }
};
