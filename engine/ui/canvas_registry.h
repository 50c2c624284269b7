#pragma once

#include <vector>

namespace engine::ui {

class Canvas;

// Where canvases sign in while they are switched on: the pointer is routed into the canvases
// signed in. A canvas knows the router only through this; the event system is the one there
// is (event_system.cpp answers Current and Find).
class CanvasRegistry {
public:
    // The running engine's registry, created on first use: the first canvas switched on
    // brings the event system into the frame.
    static CanvasRegistry& Current();
    // The registry if there is one yet, or null.
    static CanvasRegistry* Find();

    virtual void AddCanvas(Canvas& canvas) = 0;
    virtual void RemoveCanvas(Canvas& canvas) = 0;
    // The canvases signed in, in the order they signed in; those destroyed since are left out.
    virtual std::vector<Canvas*> Canvases() const = 0;

protected:
    ~CanvasRegistry() = default;
};

}  // namespace engine::ui
