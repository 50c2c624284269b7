#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// The rectangle an element is laid out in: the first ancestor with a rectangle or a canvas.
// Objects in between without either are transparent to layout.
Rect ParentRect(const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) return rt->rect();
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas->rect();
    }
    return Rect{};
}

}  // namespace

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Rect RectTransform::RectIn(const Rect& parentRect, float scale) const {
    const Vector2 boxMin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    const Vector2 boxMax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    const Vector2 size = (boxMax - boxMin) + sizeDelta * scale;
    // anchoredPosition is measured from the point of the anchor box that lines up with the pivot.
    const Vector2 reference{boxMin.x + (boxMax.x - boxMin.x) * pivot.x, boxMin.y + (boxMax.y - boxMin.y) * pivot.y};
    // The transform's own local offset and scale move and grow the element about its pivot,
    // as animated widgets (card carousels, popping panels) expect.
    const Vector3 localOffset = transform().localPosition();
    const Vector3 localScale = transform().localScale();
    const Vector2 pivotPoint = reference + (anchoredPosition + Vector2{localOffset.x, localOffset.y}) * scale;
    const Vector2 scaledSize{size.x * localScale.x, size.y * localScale.y};
    return Rect{pivotPoint.x - scaledSize.x * pivot.x, pivotPoint.y - scaledSize.y * pivot.y, scaledSize.x, scaledSize.y};
}

Rect RectTransform::rect() const {
    // A root canvas' own rectangle is the canvas; a nested one is laid out like any element.
    if (auto* own = gameObject().GetComponent<Canvas>(); own && own->rootCanvas() == own) return own->rect();
    Canvas* c = canvas();
    float scale = c ? c->scaleFactor() : 1.0f;
    // Offsets inside a scaled parent shrink or grow with it.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (c && &t->gameObject() == &c->gameObject()) break;
        scale *= t->localScale().x;
    }
    return RectIn(ParentRect(gameObject()), scale);
}

bool RectTransform::ScreenPointToRectPoint(const Vector2& screenPoint, Vector2& rectPoint) const {
    Canvas* c = canvas();
    Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root || !root->worldSpace) {
        rectPoint = screenPoint;
        return true;
    }
    Camera* camera = root->eventCamera();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    const Transform& plane = root->transform();
    const Vector3 normal = plane.forward();
    const float facing = Vector3::Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-6f) return false;
    const float distance = Vector3::Dot(plane.position() - ray.origin, normal) / facing;
    if (distance < 0.0f) return false;
    const Vector3 local = plane.InverseTransformPoint(ray.GetPoint(distance));
    rectPoint = Vector2{local.x, local.y};
    return true;
}

bool RectTransform::Contains(const Vector2& screenPoint) const {
    Vector2 point;
    return ScreenPointToRectPoint(screenPoint, point) && rect().Contains(point);
}

}  // namespace engine::ui
