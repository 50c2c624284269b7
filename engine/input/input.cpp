#include "engine/input/input.h"

#include <algorithm>

namespace engine {
namespace {

InputSystem& System() { return Engine::Current().Module<InputSystem>(); }

int ButtonIndex(int button) { return button >= 0 && button < 3 ? button : -1; }

}  // namespace

void InputSystem::BeginFrame() {
    // Touches that ended last frame leave; the others stand still until an event moves them.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                  touches.end());
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{};
    }
    for (int b = 0; b < 3; ++b) mouseDown[b] = mouseUp[b] = false;
    keysDown.clear();
    keysUp.clear();
    typed.clear();
    scrollDelta = Vector2{};
    keyboardTakenThisFrame = keyboardOwner != nullptr;

    // One phase change per finger, button and key per frame: a press and release injected
    // together show as down in one frame and up in the next, as on a device.
    std::unordered_set<int> changedFingers, changedButtons, changedKeys;
    std::deque<Event> later;
    while (!queue_.empty()) {
        Event event = queue_.front();
        queue_.pop_front();
        switch (event.kind) {
            case Event::Kind::Touch:
                if (!ApplyTouch(event, changedFingers)) later.push_back(event);
                break;
            case Event::Kind::PointerMove:
                mousePosition = event.position;
                break;
            case Event::Kind::MouseButton: {
                const int b = ButtonIndex(event.id);
                if (b < 0) break;
                if (changedButtons.count(b)) {
                    later.push_back(event);
                    break;
                }
                if (mouseHeld[b] == event.down) break;
                changedButtons.insert(b);
                mouseHeld[b] = event.down;
                (event.down ? mouseDown : mouseUp)[b] = true;
                break;
            }
            case Event::Kind::Text:
                // Text typed while no field listens goes nowhere.
                if (keyboardOwner) typed += event.text;
                break;
            case Event::Kind::Scroll:
                scrollDelta = scrollDelta + event.position;
                break;
            case Event::Kind::Composition:
                composition = event.text;
                compositionCursor = event.id;
                break;
            case Event::Kind::Key: {
                if (changedKeys.count(event.id)) {
                    later.push_back(event);
                    break;
                }
                const bool held = keysHeld.count(event.id) > 0;
                if (held == event.down) break;
                changedKeys.insert(event.id);
                if (event.down) {
                    keysHeld.insert(event.id);
                    keysDown.insert(event.id);
                } else {
                    keysHeld.erase(event.id);
                    keysUp.insert(event.id);
                }
                break;
            }
        }
        // Once something waits for the next frame, everything after it waits too, so that
        // the order of events is kept.
        if (!later.empty()) {
            while (!queue_.empty()) {
                later.push_back(queue_.front());
                queue_.pop_front();
            }
        }
    }
    queue_ = std::move(later);
}

bool InputSystem::ApplyTouch(const Event& event, std::unordered_set<int>& changedFingers) {
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == event.id; });
    const bool phaseChange = event.phase != TouchPhase::Moved && event.phase != TouchPhase::Stationary;
    if (phaseChange && changedFingers.count(event.id)) return false;
    if (event.phase == TouchPhase::Began) {
        if (it != touches.end()) return true;  // already down: ignore the repeat
        touches.push_back({event.id, event.position, Vector2{}, TouchPhase::Began});
        changedFingers.insert(event.id);
        return true;
    }
    if (it == touches.end()) return true;  // a finger we never saw go down
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return false;
    it->deltaPosition = it->deltaPosition + (event.position - it->position);
    it->position = event.position;
    if (event.phase == TouchPhase::Moved) {
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        return true;
    }
    if (it->phase == TouchPhase::Began && changedFingers.count(event.id)) return false;
    it->phase = event.phase;
    changedFingers.insert(event.id);
    return true;
}

int Input::touchCount() { return static_cast<int>(System().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& list = System().touches;
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return System().touches; }

Vector2 Input::mousePosition() { return System().mousePosition; }
Vector2 Input::mouseScrollDelta() { return System().scrollDelta; }

bool Input::GetMouseButton(int button) {
    const int b = ButtonIndex(button);
    return b >= 0 && System().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int button) {
    const int b = ButtonIndex(button);
    return b >= 0 && System().mouseDown[b];
}
bool Input::GetMouseButtonUp(int button) {
    const int b = ButtonIndex(button);
    return b >= 0 && System().mouseUp[b];
}

namespace {

bool HiddenFromGame(KeyCode key) { return key != KeyCode::Tab && Input::keyboardTaken(); }

}  // namespace

bool Input::GetKey(KeyCode key) { return !HiddenFromGame(key) && FieldKey(key); }
bool Input::GetKeyDown(KeyCode key) { return !HiddenFromGame(key) && FieldKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return !HiddenFromGame(key) && System().keysUp.count(static_cast<int>(key)) > 0; }
bool Input::FieldKey(KeyCode key) { return System().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::FieldKeyDown(KeyCode key) { return System().keysDown.count(static_cast<int>(key)) > 0; }

const std::string& Input::inputString() { return System().typed; }
const std::string& Input::compositionString() { return System().composition; }
int Input::compositionCursor() { return System().compositionCursor; }

void Input::SetKeyboardOwner(const void* owner) {
    InputSystem& system = System();
    if (owner != system.keyboardOwner) {
        // A new owner never sees the half-typed text or composition of the one before.
        system.typed.clear();
        system.composition.clear();
        system.compositionCursor = 0;
    }
    system.keyboardOwner = owner;
    if (owner) system.keyboardTakenThisFrame = true;
}
const void* Input::keyboardOwner() { return System().keyboardOwner; }
bool Input::keyboardTaken() {
    const InputSystem& system = System();
    return system.keyboardOwner != nullptr || system.keyboardTakenThisFrame;
}

float Input::GetAxis(std::string_view name) {
    auto pair = [](KeyCode negative, KeyCode negativeAlt, KeyCode positive, KeyCode positiveAlt) {
        float value = 0.0f;
        if (GetKey(negative) || GetKey(negativeAlt)) value -= 1.0f;
        if (GetKey(positive) || GetKey(positiveAlt)) value += 1.0f;
        return value;
    };
    if (name == "Horizontal") return pair(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return pair(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    return 0.0f;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    System().Queue({InputSystem::Event::Kind::Touch, fingerId, phase, false, position, {}});
}

void Input::InjectPointerMove(Vector2 position) {
    System().Queue({InputSystem::Event::Kind::PointerMove, 0, TouchPhase::Moved, false, position, {}});
}

void Input::InjectMouseButton(int button, bool down) {
    System().Queue({InputSystem::Event::Kind::MouseButton, button, TouchPhase::Began, down, {}, {}});
}

void Input::InjectKey(KeyCode key, bool down) {
    System().Queue({InputSystem::Event::Kind::Key, static_cast<int>(key), TouchPhase::Began, down, {}, {}});
}

void Input::InjectScroll(Vector2 turns) {
    System().Queue({InputSystem::Event::Kind::Scroll, 0, TouchPhase::Moved, false, turns, {}});
}

void Input::InjectText(std::string_view utf8) {
    System().Queue({InputSystem::Event::Kind::Text, 0, TouchPhase::Began, false, {}, std::string(utf8)});
}

void Input::InjectComposition(std::string_view utf8, int cursor) {
    System().Queue({InputSystem::Event::Kind::Composition, cursor, TouchPhase::Began, false, {}, std::string(utf8)});
}

}  // namespace engine
