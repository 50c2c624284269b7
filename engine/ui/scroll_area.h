#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"

namespace engine::ui {

class RectTransform;

// A vertical scroll area: its children are drawn cut at its edges, and its content (a child
// whose top is at the area's top) slides up and down with a finger or mouse drag and the
// mouse wheel over the area. The owner says how tall the content is.
class ScrollArea : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    // Canvas units the content moves per wheel step.
    float wheelStep = 40.0f;

    // How far the content is moved up (0: its top shows), in canvas units.
    float offset() const { return offset_; }
    void SetOffset(float offset);
    // The content's height; the offset stays within what can be shown.
    void SetContentHeight(float height);
    float contentHeight() const { return contentHeight_; }
    // The most the content can move up.
    float maxOffset() const;

    void Update() override;
    void OnDrag(const PointerEventData& data) override;

private:
    float ViewHeight() const;
    float Scale() const;

    float offset_ = 0.0f;
    float contentHeight_ = 0.0f;
};

}  // namespace engine::ui
