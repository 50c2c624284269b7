#include "game/ui/scroll_control.h"

#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "game/ui/card_slider.h"
#include "game/ui/primary_pointer.h"

using namespace engine;

void ScrollControl::Start() {
    rect = GetComponent<ui::RectTransform>();
    controlSpeed = static_cast<float>(Screen::width()) / 1080.0f * 0.01f;
}

bool ScrollControl::InsideRect(const ui::RectTransform& content) const {
    // The rectangle maps screen points itself, through its canvas' camera on a world-space
    // canvas, so both kinds of area are tested the same way.
    return content.Contains(PrimaryPointer::Current().position);
}

void ScrollControl::StepSlider(float step) {
    CardSlider* slider = cardSlider.Get();
    if (!slider) return;
    const int target = Mathf::Clamp(static_cast<int>(step + static_cast<float>(slider->CardIndex())), 0, slider->CardLength());
    slider->SetCardIndex(target, true);
}

void ScrollControl::Update() {
    const PrimaryPointer pointer = PrimaryPointer::Current();
    const ui::RectTransform* area = rect.Get();
    if (pointer.down && area && InsideRect(*area)) {
        initPos = pointer.position;
        isControl_ = true;
    }
    if (!isControl_) return;

    if (pointer.held) {
        const float a = value - (pointer.position.x - initPos.x) * controlSpeed * speed;
        value = a;
        if (clamp) {
            value = Mathf::Clamp(a, -1.0f, 1.0f);
        } else if (Mathf::Abs(a) > 2.0f) {
            // The rest of this frame's movement is dropped with the step.
            StepSlider(Mathf::Clamp(a, -1.0f, 1.0f));
            value = 0.0f;
        }
        initPos = pointer.position;
    }
    if (pointer.up) {
        if (clamp) StepSlider(value);
        value = 0.0f;
        isControl_ = false;
    }
}
