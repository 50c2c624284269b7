#include "game/camera/panel_touch.h"

#include "engine/ui/event_system.h"

bool LandsOnPanel(const engine::ui::RectTransform& panel, const engine::Vector2& point) {
    if (!panel.Contains(point)) return false;
    const engine::GameObject* top = engine::ui::EventSystem::current().RaycastTopmost(point);
    return top == nullptr || top == &panel.gameObject();
}

engine::Vector2 BeyondDeadZone(const engine::Vector2& offset, float deadZone) {
    const float length = offset.magnitude();
    if (length <= deadZone) return engine::Vector2(0.0f, 0.0f);
    return offset * ((length - deadZone) / length);
}
