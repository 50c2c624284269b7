#pragma once

#include <deque>
#include <string>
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
    PageUp, PageDown, F9,
    Delete, Home, End,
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
    // Wheel turns in this frame: positive y away from the player (scrolls up).
    static Vector2 mouseScrollDelta();

    // Keys as the game reads them: nothing is held or pressed while a text field has the
    // keyboard (see SetKeyboardOwner), except Tab, which moves between fields.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Keys as the text field that owns the keyboard reads them.
    static bool FieldKey(KeyCode key);
    static bool FieldKeyDown(KeyCode key);

    // Text typed in this frame, as UTF-8 from the platform's text input (input method included).
    static const std::string& inputString();
    // The input method's text being composed, not yet typed, and its cursor in code points.
    static const std::string& compositionString();
    static int compositionCursor();

    // The text field that takes the keyboard, or null. The game sees no keys from the frame
    // it takes the keyboard until the frame after it lets go, so a key that ends an edit
    // never reaches the game either.
    static void SetKeyboardOwner(const void* owner);
    static const void* keyboardOwner();
    static bool keyboardTaken();
    // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W): -1, 0 or 1.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    // Injection: the window's event pump and headless tests use the same calls.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectKey(KeyCode key, bool down);
    static void InjectScroll(Vector2 turns);
    static void InjectText(std::string_view utf8);
    // The input method's current composition; an empty text ends it.
    static void InjectComposition(std::string_view utf8, int cursor);
};

// The engine module behind Input.
class InputSystem : public EngineModule {
public:
    void BeginFrame() override;

    struct Event {
        enum class Kind { Touch, PointerMove, MouseButton, Key, Text, Composition, Scroll } kind;
        int id = 0;  // finger, button or key
        TouchPhase phase = TouchPhase::Began;
        bool down = false;
        Vector2 position;
        std::string text;
    };
    void Queue(const Event& event) { queue_.push_back(event); }

    std::vector<Touch> touches;
    Vector2 mousePosition;
    Vector2 scrollDelta;
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    std::unordered_set<int> keysHeld, keysDown, keysUp;
    std::string typed;
    std::string composition;
    int compositionCursor = 0;
    const void* keyboardOwner = nullptr;
    // Someone owned the keyboard at some point of this frame.
    bool keyboardTakenThisFrame = false;

private:
    bool ApplyTouch(const Event& event, std::unordered_set<int>& changedFingers);

    std::deque<Event> queue_;
};

}  // namespace engine
