#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {
namespace {

bool HasEnabledHandler(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (dynamic_cast<PointerHandler*>(c.get()) && c->enabled()) return true;
    }
    return false;
}

// Whether object catches the pointer by itself: a raycast-target graphic, or, for a control
// with no graphic at all, its handler (a control that is not interactable then lets the
// pointer through).
bool CatchesPointer(const GameObject& object) {
    const auto graphics = object.GetComponents<Graphic>();
    if (!graphics.empty()) {
        return std::any_of(graphics.begin(), graphics.end(), [](const Graphic* g) { return g->enabled() && g->raycastTarget; });
    }
    for (const auto& c : object.components()) {
        if (!c->enabled() || !dynamic_cast<PointerHandler*>(c.get())) continue;
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->interactable) continue;
        return true;
    }
    return false;
}

float DistanceToCamera(const Canvas& canvas) {
    const Camera* camera = canvas.eventCamera();
    return camera ? Vector3::Distance(camera->transform().position(), canvas.transform().position()) : 0.0f;
}

}  // namespace

EventSystem::EventSystem() {
    // Input must be read before the pointer is routed, so its module has to come first in the
    // frame.
    (void)Engine::Current().Module<InputSystem>();
}

EventSystem& EventSystem::current() { return Engine::Current().Module<EventSystem>(); }

CanvasRegistry& CanvasRegistry::Current() { return EventSystem::current(); }

CanvasRegistry* CanvasRegistry::Find() { return Engine::Current().FindModule<EventSystem>(); }

void EventSystem::AddCanvas(Canvas& canvas) {
    if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& c) { return c.Get() == &canvas; })) canvases_.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

std::vector<Canvas*> EventSystem::Canvases() const {
    std::vector<Canvas*> live;
    live.reserve(canvases_.size());
    for (const Ref<Canvas>& c : canvases_) {
        if (Canvas* canvas = c.Get()) live.push_back(canvas);
    }
    return live;
}

bool EventSystem::IsPointerOverGameObject() const {
    if (pointerOverStale_) {
        pointerOver_ = RaycastTopmost(lastPosition_) != nullptr;
        pointerOverStale_ = false;
    }
    return pointerOver_;
}

GameObject* EventSystem::pressedObject() const { return pressing_ ? pressed_.Get() : nullptr; }

void EventSystem::Collect(GameObject& object, const Vector2& point, GameObject*& top) const {
    if (!object.activeSelf() || object.IsDestroyPending()) return;
    if (auto* rt = object.GetComponent<RectTransform>(); rt && CatchesPointer(object) && rt->Contains(point)) top = &object;
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->gameObject(), point, top);
}

GameObject* EventSystem::RaycastTopmost(const Vector2& screenPoint) const {
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& c : canvases_) {
        Canvas* canvas = c.Get();
        if (!canvas || !canvas->isActiveAndEnabled() || canvas->rootCanvas() != canvas) continue;
        roots.push_back(canvas);
    }
    // Drawn first to last; the last hit is the one on top.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->worldSpace != b->worldSpace) return a->worldSpace;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Panels in the scene hide those behind them: the farther one is drawn first.
        if (a->worldSpace) {
            const float da = DistanceToCamera(*a), db = DistanceToCamera(*b);
            if (da != db) return da > db;
        }
        return a->enableSequence() < b->enableSequence();
    });
    GameObject* top = nullptr;
    for (Canvas* canvas : roots) {
        GameObject* inCanvas = nullptr;
        Collect(canvas->gameObject(), screenPoint, inCanvas);
        if (inCanvas) top = inCanvas;
    }
    return top;
}

GameObject* EventSystem::HandlerObject(GameObject* hit) {
    for (GameObject* o = hit; o;) {
        if (HasEnabledHandler(*o)) return o;
        if (o->GetComponent<Canvas>()) return nullptr;
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

template <typename Fn>
void EventSystem::ForEachHandler(GameObject* object, Fn&& fn) {
    if (!object) return;
    // Handlers may destroy or add components; collect weak references first.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object->components()) {
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<PointerHandler*>(c));
    }
}

void EventSystem::SetSelected(Selectable* selectable) {
    Selectable* old = selected_.Get();
    if (old == selectable) return;
    selected_ = selectable;
    if (old) old->OnDeselect();
    if (selectable) selectable->OnSelect();
}

void EventSystem::BeginFrame() {
    bool down = false, up = false, held = false;
    Vector2 position;
    int pointerId = -1;
    const auto& touches = Input::touches();
    if (!touches.empty()) {
        const Touch& t = touches.front();
        position = t.position;
        pointerId = t.fingerId;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        held = !up;
    } else {
        position = Input::mousePosition();
        down = Input::GetMouseButtonDown(0);
        up = Input::GetMouseButtonUp(0);
        held = Input::GetMouseButton(0);
    }

    // Idle: no finger, no button, the pointer where it was. Nothing can be pressed, dragged
    // or released, so the interface is not searched.
    const bool idle = touches.empty() && !down && !up && !held && !pressing_ && pointerSeen_ && position == lastPosition_;
    pointerSeen_ = true;
    lastPosition_ = position;
    if (idle) {
        pointerOverStale_ = true;
        return;
    }

    GameObject* hit = RaycastTopmost(position);
    pointerOver_ = hit != nullptr;
    pointerOverStale_ = false;

    if (down) {
        GameObject* target = HandlerObject(hit);
        pressing_ = true;
        pressed_ = target;
        data_ = PointerEventData{pointerId, position, Vector2{}, position, target};
        Selectable* selectable = target ? target->GetComponent<Selectable>() : nullptr;
        SetSelected(selectable && selectable->IsInteractable() ? selectable : nullptr);
        ForEachHandler(target, [&](PointerHandler& h) { h.OnPointerDown(data_); });
    } else if (pressing_ && held && position != data_.position) {
        data_.delta = position - data_.position;
        data_.position = position;
        ForEachHandler(pressed_.Get(), [&](PointerHandler& h) { h.OnDrag(data_); });
    }

    if (up && pressing_) {
        data_.delta = position - data_.position;
        data_.position = position;
        GameObject* target = pressed_.Get();
        const bool sameObject = target && HandlerObject(hit) == target;
        pressing_ = false;
        pressed_ = nullptr;
        ForEachHandler(target, [&](PointerHandler& h) { h.OnPointerUp(data_); });
        if (sameObject) ForEachHandler(target, [&](PointerHandler& h) { h.OnPointerClick(data_); });
        data_.pointerPress = nullptr;
    }
}

}  // namespace engine::ui
