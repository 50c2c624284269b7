#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/ui/canvas_registry.h"
#include "engine/ui/pointer_handler.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Selectable;

// Routes the primary pointer (the first finger, otherwise mouse button 0) to the interface at
// the start of every frame, right after input is read: a press goes to the topmost handler
// under the pointer, moves while pressed are drags, and a release over the object that took
// the press is a click. Canvases with a higher sortingOrder lie above lower ones (screen-space
// canvases above world-space ones, and nearer world-space canvases above farther ones), later
// siblings above earlier ones, children above parents.
class EventSystem : public EngineModule, public CanvasRegistry {
public:
    EventSystem();
    // The running engine's event system (created on first use).
    static EventSystem& current();

    void BeginFrame() override;

    // Whether the pointer is over an element that catches it, as of this frame; game code
    // uses this to ignore touches meant for the interface. In a frame where nothing touched
    // the screen and the pointer stood still, the hit test runs only when this is asked.
    bool IsPointerOverGameObject() const;
    // The topmost element catching a screen point (an element with a raycast-target graphic,
    // or a handler with no graphic of its own), or null.
    GameObject* RaycastTopmost(const Vector2& screenPoint) const;
    // The object that currently takes the press, or null.
    GameObject* pressedObject() const;
    // The control last pressed (an input field being edited, for example), or null.
    Selectable* currentSelected() const { return selected_.Get(); }
    void SetSelected(Selectable* selectable);

    void AddCanvas(Canvas& canvas) override;
    void RemoveCanvas(Canvas& canvas) override;
    std::vector<Canvas*> Canvases() const override;

private:
    void Collect(GameObject& object, const Vector2& point, GameObject*& top) const;
    // The object whose handlers take events that hit object: itself or its nearest ancestor
    // with an enabled handler, not above the canvas.
    static GameObject* HandlerObject(GameObject* hit);
    template <typename Fn>
    static void ForEachHandler(GameObject* object, Fn&& fn);

    std::vector<Ref<Canvas>> canvases_;
    mutable bool pointerOver_ = false;
    mutable bool pointerOverStale_ = false;
    bool pointerSeen_ = false;
    Vector2 lastPosition_;
    bool pressing_ = false;
    Ref<GameObject> pressed_;
    Ref<Selectable> selected_;
    PointerEventData data_;
};

}  // namespace engine::ui
