#include "game/ui/card_slider.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

using namespace engine;

namespace {

Vector3 ClampScale(const Vector3& scale, float low, float high) {
    return {Mathf::Clamp(scale.x, low, high), Mathf::Clamp(scale.y, low, high), Mathf::Clamp(scale.z, low, high)};
}

}  // namespace

void CardSlider::Start() {
    indexCard = 0;
    Sort();
    if (ui::Button* next = buttonNext.Get()) {
        next->onClick.AddListener([self = Ref<CardSlider>(this)] {
            if (self && self->indexCard < self->CardLength() - 1) self->SetCardIndex(self->indexCard + 1, true);
        });
    }
    if (ui::Button* previous = buttonPrevious.Get()) {
        previous->onClick.AddListener([self = Ref<CardSlider>(this)] {
            if (self && self->indexCard > 0) self->SetCardIndex(self->indexCard - 1, true);
        });
    }
    if (ui::Slider* bar = slider.Get()) {
        updatingSlider_ = true;
        bar->SetWholeNumbers(true);
        bar->SetMaxValue(static_cast<float>(CardLength() - 1));
        updatingSlider_ = false;
        bar->onValueChanged.AddListener([self = Ref<CardSlider>(this)](float value) {
            if (self) self->OnSliderValueChanged(value);
        });
    }
}

int CardSlider::CardLength() const {
    const GameObject* container = content.Get();
    return container ? static_cast<int>(container->transform().childCount()) : 0;
}

std::vector<CardSlider::Placement> CardSlider::Layout() {
    std::vector<Placement> placements;
    GameObject* container = content.Get();
    const int n = CardLength();
    length = n;
    if (n == 0) return placements;
    const int c = indexCard;
    indexLeft = n - 1 - c;
    indexRight = n - 2 - c;
    const Transform& parent = container->transform();

    placements.push_back({parent.GetChild(static_cast<std::size_t>(n - 1)), Vector3::zero(), Vector3::one()});

    // Each group walks outward from the middle; an index beyond the children (a selection
    // left over from a larger list) simply ends the group.
    auto group = [&](int nearest, int farthest, const Vector3& direction) {
        Vector3 position = Vector3::zero();
        Vector3 scale = Vector3::one();
        for (int i = nearest; i >= farthest && i >= 0; --i) {
            scale = ClampScale(scale * sizePrevious, minSizePrevious, maxSizePrevious);
            position = position + direction * scale.x * space;
            placements.push_back({parent.GetChild(static_cast<std::size_t>(i)), position, scale});
        }
    };
    group(n - 2, std::max(indexLeft, 0), Vector3::left());
    group(indexRight, 0, Vector3::right());
    return placements;
}

void CardSlider::Sort() {
    // A layout at once replaces a running move, which would otherwise pull the cards back
    // toward the old targets.
    isAnim = false;
    itemUIs.clear();
    for (const Placement& p : Layout()) {
        p.card->SetLocalPosition(p.localPosition);
        p.card->SetLocalScale(p.localScale);
    }
}

void CardSlider::SortAnim() {
    itemUIs.clear();
    for (const Placement& p : Layout()) itemUIs.push_back(ItemUI{&p.card->gameObject(), p.localPosition, p.localScale});
    isAnim = true;
    timeAnim = 0.0f;
}

void CardSlider::LateUpdate() {
    if (!isAnim) return;
    timeAnim += Time::deltaTime() * speed;
    if (timeAnim >= 1.0f) {
        timeAnim = 1.0f;
        isAnim = false;
    }
    for (const ItemUI& item : itemUIs) item.LerpLocalPos(timeAnim);
}

void CardSlider::SetCardIndex(int value, bool anim) {
    const int n = CardLength();
    if (value < 0 || value >= n) return;
    Transform& parent = content->transform();
    // A selection left over from a larger list counts as the nearest valid one.
    int c = std::clamp(indexCard, 0, n - 1);
    // One card at a time, so the row order never changes.
    while (value < c) {
        // The selected card becomes the nearest right card; the nearest left card moves last.
        parent.GetChild(static_cast<std::size_t>(n - 1))->SetSiblingIndex(static_cast<std::size_t>(n - 1 - c));
        --c;
    }
    while (value > c) {
        // The nearest right card moves last; the old selection becomes the nearest left card.
        parent.GetChild(static_cast<std::size_t>(n - 2 - c))->SetAsLastSibling();
        ++c;
    }
    indexCard = value;
    if (anim) {
        SortAnim();
    } else {
        Sort();
    }
    UpdateSlider();
    onCardChange.Invoke(*parent.GetChild(static_cast<std::size_t>(n - 1)));
}

void CardSlider::UpdateSlider() {
    ui::Slider* bar = slider.Get();
    if (!bar) return;
    updatingSlider_ = true;
    // The range first, so that a selection beyond the old range is not cut back to it.
    bar->SetMaxValue(static_cast<float>(CardLength() - 1));
    bar->SetValue(static_cast<float>(indexCard));
    updatingSlider_ = false;
}

void CardSlider::OnSliderValueChanged(float value) {
    if (updatingSlider_) return;
    SetCardIndex(static_cast<int>(value), true);
}

void CardSlider::OpenCard(Transform& cardTransform) {
    GameObject* container = content.Get();
    if (!container || cardTransform.parent() != &container->transform()) return;
    const Transform& parent = container->transform();
    const std::size_t n = parent.childCount();
    const Transform* selected = parent.GetChild(n - 1);
    if (selected == &cardTransform) return;

    const float m = selected->localPosition().x;
    const float x = cardTransform.localPosition().x;
    // Positions are read as they are now, also in the middle of a move.
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float lx = parent.GetChild(i)->localPosition().x;
        if (x - m > 0.0f) {
            if (lx > m && lx <= x) ++count;
        } else {
            if (lx < m && lx >= x) --count;
        }
    }
    SetCardIndex(indexCard + count, true);
}
