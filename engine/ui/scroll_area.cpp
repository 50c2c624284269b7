#include "engine/ui/scroll_area.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

float ScrollArea::Scale() const {
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

float ScrollArea::ViewHeight() const {
    // The content's own box is what shows of it (the area may keep a margin around it).
    const RectTransform* rect = content.Get();
    if (!rect) rect = GetComponent<RectTransform>();
    return rect ? rect->rect().height / Scale() : 0.0f;
}

float ScrollArea::maxOffset() const { return std::max(0.0f, contentHeight_ - ViewHeight()); }

void ScrollArea::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    if (RectTransform* moved = content.Get()) moved->anchoredPosition.y = offset_;
}

void ScrollArea::SetContentHeight(float height) {
    contentHeight_ = std::max(0.0f, height);
    SetOffset(offset_);
}

void ScrollArea::Update() {
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel == 0.0f) return;
    const auto* rect = GetComponent<RectTransform>();
    if (!rect || !rect->Contains(Input::mousePosition())) return;
    // Turning the wheel away from the player brings the top back.
    SetOffset(offset_ - wheel * wheelStep);
}

void ScrollArea::OnDrag(const PointerEventData& data) {
    // The content follows the finger: pushing it up shows what is below.
    SetOffset(offset_ + data.delta.y / Scale());
}

}  // namespace engine::ui
