#pragma once

#include <deque>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame; positions in pixels from the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None, Escape, Space, Return, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    PageUp, PageDown,
};

// The state game code reads each frame. Events from the window or from tests are queued and
// become visible at the start of the next frame, so every component of one frame sees the
// same state.
class Input {
public:
    static int touchCount();
    // The i-th current touch; a default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W): -1, 0 or 1.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    // Injection: the window's event pump and headless tests use the same calls.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectKey(KeyCode key, bool down);
};

// The engine module behind Input.
class InputSystem : public EngineModule {
public:
    void BeginFrame() override;

    struct Event {
        enum class Kind { Touch, PointerMove, MouseButton, Key } kind;
        int id = 0;  // finger, button or key
        TouchPhase phase = TouchPhase::Began;
        bool down = false;
        Vector2 position;
    };
    void Queue(const Event& event) { queue_.push_back(event); }

    std::vector<Touch> touches;
    Vector2 mousePosition;
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    std::unordered_set<int> keysHeld, keysDown, keysUp;

private:
    bool ApplyTouch(const Event& event, std::unordered_set<int>& changedFingers);

    std::deque<Event> queue_;
};

}  // namespace engine
